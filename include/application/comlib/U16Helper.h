/*
 * Keeps a 16-bit value delivered through a slot for later reading; it starts at zero.
 */
#ifndef COMLIB_U16HELPER_H
#define COMLIB_U16HELPER_H

#include <QObject>

#include <cstdint>

namespace ComLib {

// Catches one 16-bit answer value.
class U16Helper : public QObject
{
    Q_OBJECT

public:
    uint16_t getValue() const;

public slots:
    void onReceivedData(uint16_t value);

private:
    uint16_t value = 0;
};

}

#endif
