/*
 * Records whether a command has been answered or has failed, and with which error, for the code
 * waiting on it.
 */
#include "comlib/BlockingCommandHelper.h"

namespace ComLib {

bool BlockingCommandHelper::isWaiting() const
{
    return !finished;
}

ErrorNumber_e BlockingCommandHelper::getErrorNumber() const
{
    return error;
}

void BlockingCommandHelper::onCommandFinished()
{
    finished = true;
}

void BlockingCommandHelper::onError(ErrorNumber_e errorNumber)
{
    finished = true;
    error = errorNumber;
}

}
