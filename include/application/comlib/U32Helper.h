#ifndef COMLIB_U32HELPER_H
#define COMLIB_U32HELPER_H

#include <QObject>

#include <cstdint>

namespace ComLib {

// Catches one 32-bit answer value. No command waits with it yet; kept with the other waiting objects.
class U32Helper : public QObject
{
    Q_OBJECT

public:
    uint32_t getValue() const;

public slots:
    void onReceivedData(uint32_t value);

private:
    uint32_t value = 0;
};

}

#endif
