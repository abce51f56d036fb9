#ifndef DIALOGCHECKFIRMWARE_H
#define DIALOGCHECKFIRMWARE_H

#include "ControllerUpdate.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <cstdint>

class ApplicationContext;
class Settings;
namespace ComLib {
class Communication_IF;
}
namespace Ui {
class DialogCheckFirmware;
}

// Checks the module's firmware and, when the user agrees, downloads an image: picked from
// "../firmware" by product and version, or chosen by the user. Refusing ends the program.
class DialogCheckFirmware : public QDialog
{
    Q_OBJECT

public:
    // The image the automatic choice takes from a listing of "*.bin" names.
    struct FirmwareChoice
    {
        QString fileName; // empty: none qualifies
        int lastMajor = 0; // of the last name with the product word
        uint bestMinor = 0;
    };

    DialogCheckFirmware(ApplicationContext* context, bool* flag1, bool* flag2, bool* flag3, QWidget* parent = nullptr);
    ~DialogCheckFirmware() override;

    bool checkDevice();
    bool checkFirmwareVersion();
    bool autoUpdateFirmware(uint deviceType);
    bool loadFirmware(bool askUser, const QString& path);
    bool isUpdated() const;
    QString getFirmwarePath() const;
    void setShowSuccessMessage(bool show);

    // The highest minor of the wanted major wins; of equal minors the name listed later.
    static FirmwareChoice chooseFirmware(const QStringList& fileNames, uint deviceType, int major);

private slots:
    void onUpdateError(uint16_t errorNumber);
    void onUpdateProgress(uint progress);
    void on_tbOK_clicked();
    void on_tbCancel_clicked();

private:
    void endUpdate(bool succeeded);
    [[noreturn]] static void endProgram();

    Ui::DialogCheckFirmware* ui;
    Settings* settings;
    ComLib::Communication_IF* device;
    ControllerUpdate update;
    uint deviceType = 0;
    QString firmwarePath;
    bool* flag1;
    bool* flag2;
    bool* flag3;
    bool noFirmware = false;
    bool updated = false;
    bool showSuccessMessage = true;
};

#endif
