/*
 * Answers JSON requests, one a line, by finding a visible window or a named object in it and
 * reading or operating it. The plugin's create builds the driver, whose constructor starts
 * listening; serve passes each complete line to answer, which looks up the target through window
 * or object and returns ok and value. Clicks, triggers, closes and file choices wait on zero-delay
 * timers, while setText and the queries are done before the reply is written. An unknown operation
 * or target gets ok false.
 */
#include "ProgramDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTimer>

namespace {

QJsonObject reply(bool ok, const QString& value = QString())
{
    return QJsonObject{{"ok", ok}, {"value", value}};
}

QString textOf(QObject* object)
{
    // The specific classes are tried before QWidget, their common base, which would otherwise
    // answer with a window title. An object that is no widget, such as an action, gives an empty
    // text.
    if (auto* edit = qobject_cast<QPlainTextEdit*>(object))
        return edit->toPlainText();
    if (auto* line = qobject_cast<QLineEdit*>(object))
        return line->text();
    if (auto* label = qobject_cast<QLabel*>(object))
        return label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(object))
        return button->text();
    if (auto* widget = qobject_cast<QWidget*>(object))
        return widget->windowTitle();
    return QString();
}

QString flag(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

}

ProgramDriver::ProgramDriver(const QString& socketPath) : server(new QLocalServer(this))
{
    // A socket file left behind by a crashed run would make listen fail.
    QLocalServer::removeServer(socketPath);
    server->listen(socketPath);
    connect(server, &QLocalServer::newConnection, this, [this] {
        // One signal can stand for several waiting connections, so the queue is drained.
        while (QLocalSocket* socket = server->nextPendingConnection())
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { serve(socket); });
    });
}

void ProgramDriver::serve(QLocalSocket* socket)
{
    // readyRead can bring half a line or several lines; a partial line stays buffered until the
    // next signal. A line that is no JSON object becomes an empty request and ends in ok false.
    while (socket->canReadLine()) {
        const QJsonObject request = QJsonDocument::fromJson(socket->readLine()).object();
        socket->write(QJsonDocument(answer(request)).toJson(QJsonDocument::Compact) + '\n');
        socket->flush();
    }
}

QWidget* ProgramDriver::window(const QString& title) const
{
    // Unlike in object, an empty title is no wildcard here: it matches only a window whose title
    // is empty.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->windowTitle() == title)
            return top;
    return nullptr;
}

// In the visible window of that title, or in any visible window when no title is given.
QObject* ProgramDriver::object(const QString& title, const QString& name) const
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible() || (!title.isEmpty() && top->windowTitle() != title))
            continue;
        // The window itself can be the target, and findChild searches only below it.
        if (top->objectName() == name)
            return top;
        if (QObject* found = top->findChild<QObject*>(name))
            return found;
    }
    return nullptr;
}

QJsonObject ProgramDriver::answer(const QJsonObject& request) const
{
    const QString operation = request["op"].toString();
    const QString title = request["window"].toString();
    const QString name = request["name"].toString();
    const QString text = request["text"].toString();
    if (operation == "close" || operation == "chooseFile") {
        QWidget* top = window(title);
        if (!top)
            return reply(false);
        auto* files = qobject_cast<QFileDialog*>(top);
        if (operation == "chooseFile" && !files)
            return reply(false);
        // With the window as context object, the queued call is dropped if the window is destroyed
        // first, so the captured pointers are not used after that.
        QTimer::singleShot(0, top, [top, files, text] {
            if (files) {
                files->findChild<QLineEdit*>("fileNameEdit")->setText(text);
                // QFileDialog declares done as protected, hence the cast to its base; the virtual
                // call still reaches the override. Using done instead of accept skips the checks
                // accept makes on the name.
                static_cast<QDialog*>(files)->done(QDialog::Accepted);
            } else {
                top->close();
            }
        });
        return reply(true);
    }
    QObject* target = object(title, name);
    if (!target)
        return reply(false);
    auto* widget = qobject_cast<QWidget*>(target);
    if (operation == "click") {
        auto* button = qobject_cast<QAbstractButton*>(target);
        if (!button)
            return reply(false);
        QTimer::singleShot(0, button, &QAbstractButton::click);
        return reply(true);
    }
    if (operation == "trigger") {
        auto* action = qobject_cast<QAction*>(target);
        if (!action)
            return reply(false);
        QTimer::singleShot(0, action, &QAction::trigger);
        return reply(true);
    }
    if (operation == "setText") {
        auto* line = qobject_cast<QLineEdit*>(target);
        if (!line)
            return reply(false);
        line->setText(text);
        return reply(true);
    }
    if (operation == "text")
        return reply(true, textOf(target));
    if (operation == "value") {
        auto* bar = qobject_cast<QProgressBar*>(target);
        return bar ? reply(true, QString::number(bar->value())) : reply(false);
    }
    if (operation == "styleSheet" && widget)
        return reply(true, widget->styleSheet());
    if (operation == "enabled") {
        // QAction is not a QWidget and is asked separately; an object that is neither reports
        // "false" with ok true.
        auto* action = qobject_cast<QAction*>(target);
        return reply(true, flag(action ? action->isEnabled() : widget && widget->isEnabled()));
    }
    return reply(false);
}

QObject* ProgramDriverPlugin::create(const QString& key, const QString& socketPath)
{
    // Null tells Qt that this plugin does not handle the key.
    if (key.compare(QLatin1String("kestrovadriver"), Qt::CaseInsensitive) != 0)
        return nullptr;
    return new ProgramDriver(socketPath);
}
