#ifndef COMLIB_SERIALPORTLIST_H
#define COMLIB_SERIALPORTLIST_H

#include <QList>
#include <QPair>
#include <QString>

namespace ComLib {

// The ports the bridge driver offers, as (port name, description) pairs: the system's serial ports,
// with CP210x bridges named as the bridge driver names them, followed by the entries of KESTROVA_PORTS.
class SerialPortList
{
public:
    using Entry = QPair<QString, QString>;

    static QString bridgeDescription();
    static QList<Entry> availablePorts();

private:
    static QList<Entry> systemPorts();
    static QList<Entry> environmentPorts();
};

}

#endif
