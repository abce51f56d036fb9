#ifndef SIGNALLOG_H
#define SIGNALLOG_H

#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QStringList>

// Records every signal of the watched objects and the debug lines written meanwhile, in the order in
// which they happen: "filter.filterIsEnabledChanged(true)", then the debug line itself. A test that
// compares the whole list sees a reordered, added or lost signal, which spies per signal do not.
class SignalLog : public QObject
{
public:
    SignalLog();
    ~SignalLog() override;
    SignalLog(const SignalLog&) = delete;
    SignalLog& operator=(const SignalLog&) = delete;

    // Every signal that sender declares itself (not those of its base classes), named "name.signal".
    void watch(const QObject* sender, const QString& name);
    QStringList entries() const;
    void clear();

    int qt_metacall(QMetaObject::Call call, int id, void** arguments) override;

private:
    struct Watched
    {
        QString name;
        QMetaMethod signal;
    };

    static void handleMessage(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QList<Watched> watched;
    QStringList lines;
    QtMessageHandler previousHandler = nullptr;
};

#endif
