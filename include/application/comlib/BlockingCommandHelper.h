#ifndef COMLIB_BLOCKINGCOMMANDHELPER_H
#define COMLIB_BLOCKINGCOMMANDHELPER_H

#include "comlib/ErrorNumber.h"

#include <QObject>

namespace ComLib {

// Waits for the end of one command: any answer, an error or the time-out.
class BlockingCommandHelper : public QObject
{
    Q_OBJECT

public:
    bool isWaiting() const;
    ErrorNumber_e getErrorNumber() const;

public slots:
    void onCommandFinished();
    void onError(ErrorNumber_e errorNumber);

private:
    bool finished = false;
    ErrorNumber_e error = ERROR_NONE;
};

}

#endif
