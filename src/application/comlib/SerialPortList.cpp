/*
 * Lists serial ports as pairs of name and description, system ports first, then those from the
 * environment. Bridges get one fixed description instead of the system's own, because
 * SerialConnection::getAvailablePorts() selects ports by comparing that exact text.
 */
#include "comlib/SerialPortList.h"

#include <QSerialPortInfo>
#include <QStringList>

namespace ComLib {

namespace {

constexpr quint16 bridgeVendor = 0x10c4;
constexpr quint16 bridgeProduct = 0xea60;

bool isBridge(const QSerialPortInfo& info)
{
    return info.hasVendorIdentifier() && info.vendorIdentifier() == bridgeVendor && info.hasProductIdentifier() &&
        info.productIdentifier() == bridgeProduct;
}

}

QString SerialPortList::bridgeDescription()
{
    return QStringLiteral("Silicon Labs CP210x USB to UART Bridge");
}

QList<SerialPortList::Entry> SerialPortList::availablePorts()
{
    return systemPorts() + environmentPorts();
}

QList<SerialPortList::Entry> SerialPortList::systemPorts()
{
    QList<Entry> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), isBridge(info) ? bridgeDescription() : info.description()});
    return ports;
}

// KESTROVA_PORTS: "PATH" or "PATH=DESCRIPTION" entries separated by ';'; a bare path is a bridge.
QList<SerialPortList::Entry> SerialPortList::environmentPorts()
{
    QList<Entry> ports;
    // Skipping empty parts means an unset variable or a trailing ';' adds no port.
    for (const QString& entry : qEnvironmentVariable("KESTROVA_PORTS").split(';', Qt::SkipEmptyParts)) {
        // Only the first '=' separates, so a description may contain further ones but a path
        // cannot contain any.
        const int separator = entry.indexOf('=');
        if (separator < 0)
            ports.append({entry, bridgeDescription()});
        else
            ports.append({entry.left(separator), entry.mid(separator + 1)});
    }
    return ports;
}

}
