/*
 * Records incoming frames to a CSV file, with a text file beside it that describes the recording.
 * A frame enters getDistanceAmplitude, where currentIndex counts the frames taken; at 0 a new
 * recording begins under a fresh base name. Once the wanted count is reached, the window presses
 * its own capture button, which emits captureClicked. Slots carry changes of the controls into the
 * settings, and a write failure is shown once per recording.
 */
#include "WidgetLogging.h"

#include "ApplicationContext.h"
#include "RecordingFormat.h"
#include "ui_WidgetLogging.h"

#include <QCloseEvent>
#include <QDateTime>
#include <QDebug>
#include <QFileDialog>

namespace {

// The button's caption doubles as the capture state and is compared with this text, so change it
// only through the two look methods.
const char* const startText = "Start";

// What writeCsvValue does with the CSV file.
enum CsvMode
{
    OpenCsv = 0,
    WriteValue = 1,
    CloseCsv = 2
};

constexpr int amplitudeScale = 1;
constexpr int distanceScale = 10;

}

WidgetLogging::WidgetLogging(ApplicationContext* context, QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetLogging), settings(&context->settings), device(&context->device)
{
    ui->setupUi(this);
    setCaptureStartLook();
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Keeps this window out of Qt's count of open windows when it decides whether closing the last
    // one ends the application.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle("Logging");
    updateControls();
    currentIndex = 0;
}

WidgetLogging::~WidgetLogging()
{
    delete ui;
}

void WidgetLogging::on_tbBrowse_clicked()
{
    QFileDialog dialog(this, QString(), QString(), QString());
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    ui->leFilePath->setText(dialog.selectedFiles().first());
    settings->logging.setPath(ui->leFilePath->text());
}

void WidgetLogging::on_cbAmplitude_toggled(bool checked)
{
    settings->logging.setLogAmplitude(checked);
}

void WidgetLogging::on_cbDistance_toggled(bool checked)
{
    settings->logging.setLogDistance(checked);
}

void WidgetLogging::on_sbNumberOfPictures_valueChanged(int arg)
{
    settings->logging.setNumberOfPictures(arg);
}

void WidgetLogging::on_cbCSV_toggled(bool checked)
{
    settings->logging.setLogCsv(checked);
}

void WidgetLogging::on_cbPNG_toggled(bool checked)
{
    settings->logging.setLogPng(checked);
}

void WidgetLogging::on_leFileName_textChanged(const QString& arg)
{
    const QString cleaned = RecordingFormat::cleanFileName(arg);
    if (cleaned != arg) {
        // The cleaned text comes back through this slot and is stored then.
        const int cursor = ui->leFileName->cursorPosition();
        // setText moves the cursor to the end, hence the saved position. The nested calls end once
        // cleaning leaves the text unchanged.
        ui->leFileName->setText(cleaned);
        ui->leFileName->setCursorPosition(cursor);
        return;
    }
    settings->logging.setFileName(arg);
}

void WidgetLogging::on_leFilePath_textChanged(const QString& arg)
{
    settings->logging.setPath(arg);
}

// Giving a control a new value fires its change slot, which writes that value back into the
// settings. The stored path thus becomes whatever directoryOrCurrent returned for it.
void WidgetLogging::updateControls()
{
    const SettingsLogging& logging = settings->logging;
    ui->leFilePath->setText(RecordingFormat::directoryOrCurrent(logging.path()));
    ui->leFileName->setText(logging.fileName());
    ui->sbNumberOfPictures->setValue(logging.numberOfPictures());
    ui->cbAmplitude->setChecked(logging.isLogAmplitude());
    ui->cbDistance->setChecked(logging.isLogDistance());
    ui->cbCSV->setChecked(logging.isLogCsv());
    ui->cbPNG->setChecked(logging.isLogPng());
    // The format choices stay out of sight; getDistanceAmplitude writes its CSV without asking for
    // them.
    ui->cbCSV->hide();
    ui->cbPNG->hide();
    ui->lineV3->hide();
    ui->lCSV->hide();
}

void WidgetLogging::getDistanceAmplitude(const uint32_t* distance, const uint32_t* amplitude, uint size)
{
    if (currentIndex == 0)
        beginRecording();
    // With 3 pictures wanted, three frames raise currentIndex to 3 and the fourth finds the
    // recording complete, so the stop comes one frame after the last one written. If the module is
    // busy, the press does nothing and the next frame tries again, since currentIndex stays as it
    // is.
    if (recordingComplete()) {
        // The press stops acquisition; on a button that shows Start it would start it. It is the window's
        // own, so it also stops while the fields and the button with them are locked.
        if (ui->tbCapture->text() != startText)
            on_tbCapture_clicked();
        return;
    }
    ++currentIndex;
    const QString basePath = RecordingFormat::directoryOrCurrent(settings->logging.path()) + '/' + baseName;
    writeDescriptionFile(currentIndex, basePath, size);

    const bool logDistance = settings->logging.isLogDistance();
    const bool logAmplitude = settings->logging.isLogAmplitude();
    // The file is opened for appending and closed again within each frame, so no frame waits in
    // the buffer for the next one.
    if (!writeCsvValue(0, basePath, false, OpenCsv, amplitudeScale))
        return;
    bool written = true;
    for (uint i = 0; i < size && written; ++i) {
        // One pixel makes one line: distance, comma, amplitude when both are logged, otherwise the
        // single value. A frame of 64 pixels adds 64 lines.
        if (logDistance)
            written = writeCsvValue(distance[i], basePath, !logAmplitude, WriteValue, distanceScale);
        if (logAmplitude && written)
            written = writeCsvValue(amplitude[i], basePath, true, WriteValue, amplitudeScale);
    }
    // Reached after a failed write too, so the file is closed before the next frame opens it
    // again.
    writeCsvValue(0, basePath, true, CloseCsv, amplitudeScale);
}

void WidgetLogging::beginRecording()
{
    QString name = ui->leFileName->text();
    if (name.isEmpty())
        name = "unnamed";
    settings->logging.setFileName(name);
    // Must be stored before the base name is chosen, because freeBaseName is given the path read
    // back from the settings.
    settings->logging.setPath(ui->leFilePath->text());
    // Two recordings begun in the same second keep both pairs of files.
    baseName = RecordingFormat::freeBaseName(settings->logging.path(),
                                             name + '_' + RecordingFormat::timeStamp(QDateTime::currentDateTime()));
    failureShown = false;
    ui->lStatus->hide();
}

bool WidgetLogging::recordingComplete() const
{
    const bool countReached = !ui->cbUnlimited->isChecked() && currentIndex >= ui->sbNumberOfPictures->value();
    // With neither kind selected the recording is complete at its first frame, before a file is
    // written.
    const bool nothingToWrite = !settings->logging.isLogDistance() && !settings->logging.isLogAmplitude();
    return countReached || nothingToWrite;
}

void WidgetLogging::on_cbUnlimited_toggled(bool checked)
{
    ui->sbNumberOfPictures->setEnabled(!checked);
    // Toggling during a recording makes the next frame begin a new pair of files.
    currentIndex = 0;
}

void WidgetLogging::resetCurrentIndex()
{
    currentIndex = 0;
}

void WidgetLogging::on_tbCapture_clicked()
{
    // A press while the module is busy is dropped whole: the look stays and no signal goes out.
    if (settings->isModuleBusy())
        return;
    if (ui->tbCapture->text() == startText)
        setCaptureStopLook();
    else
        setCaptureStartLook();
    emit captureClicked();
}

// A locked button takes no press, so neither its look nor acquisition changes.
void WidgetLogging::lockCapture(bool locked)
{
    ui->tbCapture->setEnabled(!locked);
}

// Only the look follows the state. captureClicked is not emitted, so being told of a change does
// not count as a press.
void WidgetLogging::videoClicked(bool state)
{
    if (state)
        setCaptureStopLook();
    else
        setCaptureStartLook();
}

void WidgetLogging::closeEvent(QCloseEvent* event)
{
    // A closed window takes no more frames; the signal must be connected again before it can
    // record, and currentIndex at 0 then makes that a new recording.
    disconnect(device, &ComLib::Communication_IF::receivedDistanceAmplitude, this,
               &WidgetLogging::getDistanceAmplitude);
    currentIndex = 0;
    QWidget::closeEvent(event);
}

void WidgetLogging::writeDescriptionFile(int samples, const QString& basePath, uint size)
{
    // Rewritten in place and cut to the new text's length: a file cut to nothing at every frame
    // makes the file system write it out to the disk at every close.
    QFile description(basePath + ".txt");
    if (!description.open(QIODevice::ReadWrite)) {
        reportFailure(description);
        return;
    }
    const QByteArray text = RecordingFormat::description(samples, size, *settings);
    // Writing starts at position 0 over the old text. If 118 bytes replace 120, the resize drops
    // the 2 left over, so it has to follow the write.
    if (description.write(text) != text.size() || !description.resize(text.size()))
        reportFailure(description);
    closeFile(description);
}

// The value, last and scale arguments count only in WriteValue mode. A false result means the step
// failed and has already gone through reportFailure.
bool WidgetLogging::writeCsvValue(uint value, const QString& basePath, bool last, int mode, int scale)
{
    if (mode == OpenCsv) {
        file.setFileName(basePath + ".csv");
        const bool opened = file.open(QIODevice::WriteOnly | QIODevice::Append);
        if (!opened)
            reportFailure(file);
        return opened;
    }
    if (mode == WriteValue) {
        // The extra character holds the separator. The length is passed to write, so the text
        // needs no terminating zero.
        char text[RecordingFormat::MaxValueLength + 1];
        int length = RecordingFormat::formatValue(value, scale, text);
        text[length++] = last ? '\n' : ',';
        if (file.write(text, length) == length)
            return true;
        reportFailure(file);
        return false;
    }
    return closeFile(file);
}

bool WidgetLogging::closeFile(QFileDevice& written)
{
    // The close writes what is still buffered; a failure there is kept as the file's error.
    written.close();
    if (written.error() == QFileDevice::NoError)
        return true;
    reportFailure(written);
    return false;
}

void WidgetLogging::reportFailure(const QFileDevice& failed)
{
    // A lasting fault would otherwise bring the message back at every frame. beginRecording clears
    // the flag, so the next recording can report again.
    if (failureShown)
        return;
    failureShown = true;
    const QString message = "Cannot write " + failed.fileName() + ": " + failed.errorString();
    ui->lStatus->setText(message);
    ui->lStatus->show();
    qDebug().noquote() << message;
}

void WidgetLogging::setCaptureStopLook()
{
    ui->tbCapture->setText("Stop");
    ui->tbCapture->setStyleSheet("QToolButton{background-color: rgb(251, 34, 50);}");
    ui->tbCapture->setIcon(QIcon(":/icons/images/icons/videoStop.png"));
}

void WidgetLogging::setCaptureStartLook()
{
    ui->tbCapture->setText(startText);
    ui->tbCapture->setStyleSheet("QToolButton{background-color: rgb(84, 141, 105);}");
    ui->tbCapture->setIcon(QIcon(":/icons/images/icons/videoStart.png"));
}
