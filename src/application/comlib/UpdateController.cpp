/*
 * Runs a firmware update paced by acknowledgements: start stores the image and sends the prepare
 * command, and onReceivedAck then moves through start, data packets and end, sending one frame at
 * a time. The acknowledgement of the end emits updateFinished. After reset, acknowledgements are
 * ignored until the next start.
 */
#include "comlib/UpdateController.h"

#include "comlib/Communication.h"

#include <algorithm>

namespace ComLib {

namespace {

enum Step
{
    STEP_IDLE = 0,
    STEP_PREPARE_SENT = 1,
    STEP_DATA = 2,
    STEP_DATA_SENT = 3,
    STEP_END_SENT = 4
};

constexpr uint bytesPerPacket = 4;

}

UpdateController::UpdateController(Communication* owner) : owner(owner)
{
}

ErrorNumber_e UpdateController::start(const QByteArray& newImage)
{
    image = newImage;
    sent = 0;
    left = total = static_cast<uint>(image.size());
    step = STEP_PREPARE_SENT;
    return owner->sendUpdatePrepare();
}

void UpdateController::reset()
{
    step = STEP_IDLE;
}

int UpdateController::getStep() const
{
    return step;
}

void UpdateController::onReceivedAck()
{
    switch (step) {
    case STEP_PREPARE_SENT:
        step = STEP_DATA;
        owner->sendUpdateStart(total);
        break;
    // The step stays STEP_DATA until sendNextData has sent the last byte.
    case STEP_DATA: sendNextData(); break;
    case STEP_DATA_SENT:
        step = STEP_END_SENT;
        owner->sendUpdateEnd();
        break;
    case STEP_END_SENT:
        step = STEP_IDLE;
        emit updateProgress(100);
        emit updateFinished();
        break;
    default: break;
    }
}

void UpdateController::sendNextData()
{
    const uint length = std::min(left, bytesPerPacket);
    owner->sendUpdateData(reinterpret_cast<const uint8_t*>(image.constData()) + sent, sent, length);
    left -= length;
    sent += length;
    // Sending stops at 99, as 100 waits for the acknowledged end: ten bytes give 39, 79, 99.
    emit updateProgress(sent * 99 / total);
    if (left == 0)
        step = STEP_DATA_SENT;
}

}
