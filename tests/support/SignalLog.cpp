/*
 * Collects signals and debug messages in one list. watch() connects signals by index to numbers
 * that qt_metacall() turns back into entries, while handleMessage() appends messages through a
 * global pointer. Direct connections record a signal during its emission, which keeps the order.
 */
#include "SignalLog.h"

#include <QVariant>

namespace {

// The lines of the log that is alive; debug lines are written from anywhere.
QStringList* activeLines = nullptr;

}

SignalLog::SignalLog()
{
    // There is one global pointer, so only one log may be alive at a time.
    activeLines = &lines;
    previousHandler = qInstallMessageHandler(&SignalLog::handleMessage);
}

SignalLog::~SignalLog()
{
    qInstallMessageHandler(previousHandler);
    activeLines = nullptr;
}

void SignalLog::watch(const QObject* sender, const QString& name)
{
    const QMetaObject* meta = sender->metaObject();
    for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal)
            continue;
        // Slots past QObject's own are answered by qt_metacall below, one per watched signal.
        QMetaObject::connect(sender, i, this, QObject::staticMetaObject.methodCount() + watched.size(),
                             Qt::DirectConnection);
        // The position in the list must match the number just used in the connection.
        watched.append({name, method});
    }
}

QStringList SignalLog::entries() const
{
    return lines;
}

void SignalLog::clear()
{
    lines.clear();
}

int SignalLog::qt_metacall(QMetaObject::Call call, int id, void** arguments)
{
    // QObject takes off its own method count, so the first watched signal arrives as 0.
    id = QObject::qt_metacall(call, id, arguments);
    if (id < 0 || call != QMetaObject::InvokeMetaMethod)
        return id;
    if (id < watched.size()) {
        const Watched& entry = watched.at(id);
        QStringList values;
        // Slot 0 of the arguments is for the return value; parameters start at 1.
        for (int i = 0; i < entry.signal.parameterCount(); ++i)
            values.append(QVariant(entry.signal.parameterType(i), arguments[i + 1]).toString());
        lines.append(QString("%1.%2(%3)")
                         .arg(entry.name, QString::fromLatin1(entry.signal.name()), values.join(QStringLiteral(", "))));
    }
    return -1;
}

void SignalLog::handleMessage(QtMsgType, const QMessageLogContext&, const QString& message)
{
    if (activeLines)
        activeLines->append(message);
}
