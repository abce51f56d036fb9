#ifndef MODULEMODEL_H
#define MODULEMODEL_H

#include "FlashTransfer.h"
#include "ModuleProtocol.h"
#include "ModuleScene.h"
#include "ModuleState.h"

#include <QByteArray>
#include <QVector>

#include <memory>

// The simulated module's firmware: carries out one command frame at a time on its state, its flash and
// the scene it measures, and gives the reply. Knows nothing of the wire; not thread-safe on its own.
class ModuleModel
{
public:
    using Product = ModuleState::Product;

    explicit ModuleModel(Product product);
    ~ModuleModel();
    ModuleModel(const ModuleModel&) = delete;
    ModuleModel& operator=(const ModuleModel&) = delete;

    ModuleProtocol::Reply execute(const QByteArray& frame, double seconds);

    ModuleState& state() { return moduleState; }
    const ModuleState& state() const { return moduleState; }
    void setProduct(Product product); // as a module of that product comes from the factory
    void setValidPixelRegion(uint8_t length, uint8_t width);
    void setScene(std::unique_ptr<ModuleScene> scene);
    int pixelCount() const;
    QByteArray firmwareImage() const; // the image of the last complete firmware download

private:
    ModuleProtocol::Reply executeSetting(ModuleProtocol::Command command, const QByteArray& frame);
    ModuleProtocol::Reply executeRequest(ModuleProtocol::Command command, const QByteArray& frame, double seconds);
    ModuleProtocol::Reply executeFlashPacket(FlashTransfer& transfer, const QByteArray& frame, QByteArray& image);
    ModuleProtocol::Reply setSensorMode(uint8_t mode);
    ModuleProtocol::Reply writeFirmwarePacket(const QByteArray& frame);
    ModuleProtocol::Reply measurement(ModuleProtocol::Answer type, double seconds);
    QVector<ModuleScene::Pixel> measurePixels(double seconds);
    QByteArray encodePixels(ModuleProtocol::Answer type, const QVector<ModuleScene::Pixel>& pixels) const;
    void appendDcs(QByteArray& payload, const QVector<ModuleScene::Pixel>& pixels, bool unsignedSamples) const;
    QByteArray factoryCalibrationImage() const;

    ModuleState moduleState;
    std::unique_ptr<ModuleScene> measuredScene;
    bool updatePrepared = false;
    FlashTransfer firmwareTransfer{1u << 24};
    FlashTransfer calibrationTransfer{4096};
    QByteArray firmware;
};

#endif
