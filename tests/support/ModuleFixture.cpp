/*
 * Sets up simulated modules and the environment through which the program finds them. The
 * constructors end in the one taking ModuleSpec, which saves both variables before startModules
 * overwrites them; the destructor stops the modules and restores the variables. A failed start
 * does not throw but shows in isValid, so check that before using a module.
 */
#include "ModuleFixture.h"

#include <QStringList>

namespace {

QList<ModuleFixture::ModuleSpec> bareSpecs(const QList<SimulatedModule::Product>& products)
{
    QList<ModuleFixture::ModuleSpec> moduleSpecs;
    for (SimulatedModule::Product product : products)
        moduleSpecs.append(ModuleFixture::ModuleSpec{product, QString()});
    return moduleSpecs;
}

}

ModuleFixture::ModuleFixture(SimulatedModule::Product product) : ModuleFixture(QList<SimulatedModule::Product>{product})
{
}

ModuleFixture::ModuleFixture(const QList<SimulatedModule::Product>& products) : ModuleFixture(bareSpecs(products))
{
}

ModuleFixture::ModuleFixture(const QList<ModuleSpec>& moduleSpecs)
    : savedPorts(save("KESTROVA_PORTS")), savedTmpDir(save("TMPDIR"))
{
    startModules(moduleSpecs);
}

ModuleFixture::~ModuleFixture()
{
    // The modules go while the temporary directory with their links still exists; it is removed
    // later, as a member.
    modules.clear();
    restore(savedPorts);
    restore(savedTmpDir);
}

void ModuleFixture::startModules(const QList<ModuleSpec>& moduleSpecs)
{
    QStringList entries;
    for (const ModuleSpec& moduleSpec : moduleSpecs) {
        // Added before the link is named, so numbering begins at module1.
        modules.push_back(std::make_unique<SimulatedModule>(moduleSpec.product));
        // A link of our own, gone with the module: a freed /dev/pts number may soon belong to a module
        // of another test running beside this one.
        const QString link = tempDir.filePath(QStringLiteral("module%1").arg(modules.size()));
        // start stands left of the &&, so it runs even when an earlier module failed.
        started = modules.back()->start(link) && started;
        const QString path = modules.back()->portPath();
        // A module with a description is listed as path=description, and entries are separated by
        // semicolons.
        entries.append(moduleSpec.description.isEmpty() ? path : path + QLatin1Char('=') + moduleSpec.description);
    }
    ports = entries.join(QLatin1Char(';'));
    started = started && tempDir.isValid();
    qputenv("KESTROVA_PORTS", ports.toLocal8Bit());
    qputenv("TMPDIR", tempDir.path().toLocal8Bit());
}

bool ModuleFixture::isValid() const
{
    return started;
}

int ModuleFixture::count() const
{
    return int(modules.size());
}

SimulatedModule& ModuleFixture::module(int index)
{
    // at throws for an index out of range; a negative one turns into a huge size_t and throws too.
    return *modules.at(size_t(index));
}

QString ModuleFixture::portPath(int index) const
{
    return modules.at(size_t(index))->portPath();
}

QString ModuleFixture::portsVariable() const
{
    return ports;
}

QString ModuleFixture::tempPath() const
{
    return tempDir.path();
}

ModuleFixture::SavedVariable ModuleFixture::save(const char* name)
{
    // wasSet tells an unset variable from an empty one, as qgetenv returns an empty array for
    // both.
    return SavedVariable{name, qEnvironmentVariableIsSet(name), qgetenv(name)};
}

void ModuleFixture::restore(const SavedVariable& variable)
{
    if (variable.wasSet)
        qputenv(variable.name.constData(), variable.value);
    else
        qunsetenv(variable.name.constData());
}
