#ifndef MODULEFIXTURE_H
#define MODULEFIXTURE_H

#include "SimulatedModule.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

// Starts simulated modules, lists them in KESTROVA_PORTS (in the given order), gives TMPDIR a fresh
// directory, and puts both variables back on destruction.
class ModuleFixture
{
public:
    struct ModuleSpec
    {
        SimulatedModule::Product product = SimulatedModule::Product::Imager;
        QString description; // empty: a bare path, taken as a CP210x bridge
    };

    explicit ModuleFixture(SimulatedModule::Product product = SimulatedModule::Product::Imager);
    explicit ModuleFixture(const QList<SimulatedModule::Product>& products);
    explicit ModuleFixture(const QList<ModuleSpec>& moduleSpecs);
    ~ModuleFixture();
    ModuleFixture(const ModuleFixture&) = delete;
    ModuleFixture& operator=(const ModuleFixture&) = delete;

    bool isValid() const; // every module started
    int count() const;
    SimulatedModule& module(int index = 0);
    QString portPath(int index = 0) const;
    QString portsVariable() const; // the value KESTROVA_PORTS was given
    QString tempPath() const;

private:
    struct SavedVariable
    {
        QByteArray name;
        bool wasSet;
        QByteArray value;
    };

    void startModules(const QList<ModuleSpec>& moduleSpecs);
    static SavedVariable save(const char* name);
    static void restore(const SavedVariable& variable);

    SavedVariable savedPorts;
    SavedVariable savedTmpDir;
    QTemporaryDir tempDir;
    std::vector<std::unique_ptr<SimulatedModule>> modules;
    QString ports;
    bool started = true;
};

#endif
