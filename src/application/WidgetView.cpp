/*
 * Runs the measuring page: it starts and stops acquisition, hosts the settings panels and directs
 * the frames to one product view. Start first reconnects the module if the port is closed or an
 * error is remembered, then starts the settings, whose signals ask acquisitionLoop for a
 * temperature and then for a frame. The view is chosen from the module index, the developer mode
 * and the valid pixel length; a change in these takes effect at the next updateActiveView. Product
 * views are built without a parent, and those of the other product stay null.
 */
#include "WidgetView.h"

#include "ActiveViewRule.h"
#include "ApplicationContext.h"
#include "SettingsRules.h"
#include "WidgetDeveloper3D.h"
#include "WidgetDeveloper3D1_1.h"
#include "WidgetDeveloper3D2_2.h"
#include "WidgetDeveloper3D3_3.h"
#include "WidgetDeveloper3D4_4.h"
#include "WidgetDeveloper3D5_5.h"
#include "WidgetDeveloper3D6_6.h"
#include "WidgetDeveloper3D7_7.h"
#include "WidgetFrame3D.h"
#include "WidgetLogging.h"
#include "WidgetRange.h"
#include "WidgetSettingsFilter.h"
#include "WidgetSettingsIntegrationTime.h"
#include "WidgetSettingsModulation.h"
#include "comlib/DeviceType.h"
#include "ui_WidgetView.h"

#include <QDebug>
#include <QPointer>
#include <QVBoxLayout>

namespace {

// This text is also the page's state: on_pbGetVideo_clicked compares the button's text with it to
// decide between starting and stopping. A changed or translated label has to go through this
// constant.
const char* const startText = "Start";

// The frames reach their view through the device's signal; the views are different classes
// with the same slot, so the string form reaches all of them.
const char* const frameSignal = SIGNAL(receivedDistanceAmplitude(const uint32_t*, const uint32_t*, uint));
const char* const frameSlot = SLOT(getDistanceAmplitude(const uint32_t*, const uint32_t*, uint));

void putAlone(QWidget* panel, QWidget* box)
{
    // The layout is installed on the box, so addWidget makes the panel a child of the box. The box
    // must not have a layout yet, because Qt refuses a second one.
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(panel);
}

}

WidgetView::WidgetView(ApplicationContext* context, QWidget* parent)
    : QWidget(parent), ui(new Ui::WidgetView), settings(&context->settings), device(&context->device),
      controllerIntegrationTime(context), controllerModulation(context), controllerFilter(context),
      moduleReconnect(context), acquisitionLoop(context)
{
    ui->setupUi(this);

    ui->scrollArea->hide();
    ui->lGUI->show();
    ui->lFW->show();
    ui->lWID->hide();
    ui->lCID->hide();
    ui->rbMeter->hide();
    ui->rbDeveloper->hide();
    ui->cbCompensation->hide();
    ui->lStatus->hide();

    ui->lGUI->setText(settings->guiVersion());
    ui->lFW->setText(settings->firmwareVersion());

    controllerFilter.requestCompensation(true);

    // The recording window is built before the developer views; its capture button is a second
    // Start/Stop button and follows the page's state.
    logging = new WidgetLogging(context, nullptr);
    connect(logging, &WidgetLogging::captureClicked, this, &WidgetView::on_pbGetVideo_clicked);
    connect(this, &WidgetView::videoClicked, logging, &WidgetLogging::videoClicked);
    // The order matters: setupProduct connects to viewDeveloper and calls into the panels, so both
    // must exist, and connectActiveView needs the module index that setupProduct stores.
    createDeveloperViews();
    createPanels(context);
    setupProduct();
    connectActiveView();

    connect(settings, &Settings::fieldsLocked, this, &WidgetView::lockFields);
    connect(settings, &Settings::moduleBusyChanged, this, &WidgetView::lockPanelsWhileModuleBusy);
    connect(settings, &Settings::configLoaded, this, &WidgetView::updateControlls);
    // These connections form the acquisition cycle: ready asks for a temperature, its answer
    // reaches updateTemperature, which calls readyTemperatureIfRunning, and readyTemperature asks
    // for the frame.
    connect(settings, &Settings::ready, this, &WidgetView::onReadyTemperature);
    connect(settings, &Settings::readyTemperature, this, &WidgetView::onReadyDistanceAmplitude);
    connect(device, &ComLib::Communication::receivedTemperature, this, &WidgetView::updateTemperature);
    connect(device, &ComLib::Communication::receivedValidPixelRegionLengthWidth, this,
            &WidgetView::setValidPixelLengthWidth);
    connect(device, &ComLib::Communication::errorInternal, this, &WidgetView::errorMessage);
    connectReconnectSteps();
    connect(&acquisitionLoop, &AcquisitionLoop::moduleStoppedAnswering, this, &WidgetView::showModuleStoppedAnswering);

    // This clicks a mode button and so runs setDeveloperMode in full. It comes after the views and
    // panels exist, since that slot uses them.
    updateControlls();
    qDebug() << "WidgetView contructor";
    // Done after updateControlls, which can enable the box for developer mode. The box is enabled
    // again once the reconnect has read the pixel region.
    ui->cbPixelInfo->setEnabled(false);
}

WidgetView::~WidgetView()
{
    qDebug() << "-----WidgetView destroying";
    delete ui;
    qDebug() << "-----WidgetView destroyed";
}

void WidgetView::createDeveloperViews()
{
    viewDeveloper = new WidgetDeveloper3D(settings, nullptr);
    viewDeveloper5_5 = new WidgetDeveloper3D5_5(settings, nullptr);
    viewDeveloper4_4 = new WidgetDeveloper3D4_4(settings, nullptr);
    viewDeveloper3_3 = new WidgetDeveloper3D3_3(settings, nullptr);
    viewDeveloper2_2 = new WidgetDeveloper3D2_2(settings, nullptr);
    viewDeveloper1_1 = new WidgetDeveloper3D1_1(settings, nullptr);
    viewDeveloper6_6 = new WidgetDeveloper3D6_6(settings, nullptr);
    viewDeveloper7_7 = new WidgetDeveloper3D7_7(settings, nullptr);
}

// The panels start as children of the page and move into their group boxes through putAlone.
void WidgetView::createPanels(ApplicationContext* context)
{
    panelIntegrationTime = new WidgetSettingsIntegrationTime(context, this);
    putAlone(panelIntegrationTime, ui->gbOptionsIntegrationTime);
    panelFilter = new WidgetSettingsFilter(context, this);
    putAlone(panelFilter, ui->gbOptionsFilter);
    ui->gbOptionsFilter->show();
    panelFilter->setEnabled(true);
    panelFilter->show();
    panelModulation = new WidgetSettingsModulation(context, this);
    putAlone(panelModulation, ui->gbOptionsModulation);
    panelModulation->setEnabled(true);
    panelModulation->show();
    panelIntegrationTime->setEnabled(true);
    panelIntegrationTime->show();
    ui->gbOptionsIntegrationTime->show();
    ui->gbOptionsModulation->show();
}

// Adapts the page to the identified product. A type that is neither range nor frame changes
// nothing here, so viewRange and viewFrame can both be null and their users check for that.
void WidgetView::setupProduct()
{
    uint type = ComLib::DEVICE_TYPE_UNKNOWN;
    bool noFirmware = false;
    device->getIdentification(type, noFirmware);

    if (type == ComLib::DEVICE_TYPE_RANGE) {
        settings->setModuleIndex(0);
        viewRange = new WidgetRange(settings, nullptr);
        viewRange->hide();
        ui->rbMeter->setText("Meter");
        settings->intTime.setAutomaticAvailable(true);
        panelModulation->setFrequencyFixed(false);
        // The time goes straight to the device here, not through controllerIntegrationTime, and
        // sentIntegrationTime picks the value from the current settings.
        device->setIntegrationTime3d(0, static_cast<uint16_t>(SettingsRules::sentIntegrationTime(*settings)));
        connect(viewRange, &WidgetRange::checkInfoDistance, ui->cbPixelInfo, &QCheckBox::setChecked);
        panelIntegrationTime->setModeButtonsVisible(true);
        ui->rbDeveloper->hide();
        ui->rbMeter->hide();
    } else if (type == ComLib::DEVICE_TYPE_FRAME) {
        settings->setModuleIndex(1);
        viewFrame = new WidgetFrame3D(settings, nullptr);
        ui->rbMeter->setText("Gesture (beta)");
        settings->intTime.setAutomaticAvailable(true);
        // The frame product works with the second frequency entry only, so the panel is set to
        // index 1 and its box disabled.
        panelModulation->setFrequencyFixed(true);
        device->setIntegrationTime3d(0, static_cast<uint16_t>(SettingsRules::sentIntegrationTime(*settings)));
        connect(viewDeveloper, &WidgetDeveloper3D::checkInfoDistance, ui->cbPixelInfo, &QCheckBox::setChecked);
        panelIntegrationTime->setModeButtonsVisible(true);
        // Outside developer mode the pixel information is switched off in the settings as well as
        // in the box, so the two agree.
        if (!settings->isDeveloper()) {
            settings->setPixelInfoShown(false);
            ui->cbPixelInfo->setChecked(false);
            ui->cbPixelInfo->setEnabled(false);
        }
    }
}

// Ties the steps of moduleReconnect.run() to the page, so the labels and controls follow while the
// reconnect is still going on.
void WidgetView::connectReconnectSteps()
{
    // The reopened link starts clean: later Starts reconnect only after a new error.
    connect(&moduleReconnect, &ModuleReconnect::moduleOpened, this, [this] { lastError = ERROR_NONE; });
    connect(&moduleReconnect, &ModuleReconnect::firmwareVersionRead, this,
            [this] { ui->lFW->setText(settings->firmwareVersion()); });
    connect(&moduleReconnect, &ModuleReconnect::pixelRegionRead, this, [this] { ui->cbPixelInfo->setEnabled(true); });
    connect(&moduleReconnect, &ModuleReconnect::frequencyFixRequested, this,
            [this] { panelModulation->setFrequencyFixed(true); });
}

void WidgetView::on_pbGetVideo_clicked()
{
    // A calibration or firmware update holds the module, so the press is dropped without any
    // change of state.
    if (settings->isModuleBusy())
        return;
    if (ui->pbGetVideo->text() != startText) {
        stopVideo();
        return;
    }
    // lastError is set by errorMessage and showModuleStoppedAnswering and cleared when the module
    // is reopened. One error is therefore enough to make the next Start reconnect, even with the
    // port still open.
    if (!device->isOpen() || lastError != ERROR_NONE) {
        acquisitionLoop.clear();
        // The reconnect can process events, and the page may be destroyed meanwhile. The guarded
        // pointer is then null, and the slot must return without touching a member.
        const QPointer<WidgetView> alive(this);
        const bool ready = moduleReconnect.run();
        if (!alive)
            return;
        if (!ready) {
            // A capture button that changed its look on its own press follows the page's real state again.
            emit videoClicked(ui->pbGetVideo->text() != startText);
            return;
        }
    }
    // The video starts first because updateActiveView shows the chosen view only while the
    // settings report running.
    startVideo();
    updateActiveView();
}

void WidgetView::startVideo()
{
    // Clears the message that showModuleStoppedAnswering may have left.
    ui->lStatus->hide();
    showStartLook(false);
    settings->start();
    // A shown recording window gets the frames, through exactly one connection however often
    // acquisition starts.
    if (!logging->isHidden()) {
        disconnect(device, &ComLib::Communication::receivedDistanceAmplitude, logging,
                   &WidgetLogging::getDistanceAmplitude);
        connect(device, &ComLib::Communication::receivedDistanceAmplitude, logging,
                &WidgetLogging::getDistanceAmplitude);
    }
    emit videoClicked(true);
}

// Several paths end here: the button, the log dialog, the load and save dialog, the calibration
// page and a module that stopped answering. It can therefore run with the video already stopped;
// disconnecting what is not connected does nothing.
void WidgetView::stopVideo()
{
    // A stopped recording takes no frames: neither the answer still in flight nor the frames another page
    // asks for, such as the calibration's reads.
    disconnect(device, &ComLib::Communication::receivedDistanceAmplitude, logging,
               &WidgetLogging::getDistanceAmplitude);
    showStartLook(true);
    settings->stop();
    acquisitionLoop.clear();
    emit videoClicked(false);
}

// Sets text, colour and icon together, and with the text the state that on_pbGetVideo_clicked
// reads.
void WidgetView::showStartLook(bool start)
{
    if (start) {
        ui->pbGetVideo->setText(startText);
        ui->pbGetVideo->setStyleSheet("QToolButton{background-color: rgb(84, 141, 105);}");
        ui->pbGetVideo->setIcon(QIcon(":/icons/images/icons/videoStart.png"));
    } else {
        ui->pbGetVideo->setText("Stop");
        ui->pbGetVideo->setStyleSheet("QToolButton{background-color: rgb(251, 34, 50);}");
        ui->pbGetVideo->setIcon(QIcon(":/icons/images/icons/videoStop.png"));
    }
}

// Opens the recording window with the video stopped, so that the next startVideo finds the window
// shown and attaches the frames. The unique connection keeps repeated openings from resetting the
// index more than once per start.
void WidgetView::showLogDialog(bool)
{
    stopVideo();
    // Every start begins a new recording; the frames are attached at the next Start.
    connect(settings, &Settings::started, logging, &WidgetLogging::resetCurrentIndex, Qt::UniqueConnection);
    logging->show();
    logging->raise();
}

// click() is used because setChecked would move the button without running the slot that changes
// the mode. The user's own click takes the same path.
void WidgetView::updateControlls()
{
    if (settings->isDeveloper())
        ui->rbDeveloper->click();
    else
        ui->rbMeter->click();
}

void WidgetView::onReadyTemperature()
{
    acquisitionLoop.requestTemperature();
}

void WidgetView::onReadyDistanceAmplitude()
{
    acquisitionLoop.requestFrame();
}

void WidgetView::updateTemperature(int16_t temperature)
{
    // Any module index other than 0 goes to the developer view that fits the pixel field, which is
    // never null. The range view is checked because an unidentified product has none.
    if (settings->moduleIndex() != 0)
        pixelFieldView()->updateTemperature(temperature);
    else if (viewRange)
        viewRange->updateTemperature(temperature);
    // Called even when no view took the temperature, because the request for the next frame hangs
    // on it.
    settings->readyTemperatureIfRunning();
}

// The recording window's capture button is the second Start/Stop button and is locked with this one.
void WidgetView::lockFields(bool state)
{
    ui->pbGetVideo->setEnabled(!state);
    logging->lockCapture(state);
}

// A calibration or a firmware update has the module to itself. The panels go disabled as a whole: the
// unlock at the end of every settings command, which a stop or the update's resume also brings, enables
// only their fields.
void WidgetView::lockPanelsWhileModuleBusy(bool busy)
{
    for (QWidget* panel : QWidgetList{panelIntegrationTime, panelFilter, panelModulation})
        panel->setEnabled(!busy);
}

// Tells all developer views, but at most one of them gets true: the one that fits the pixel field,
// and only in developer mode on module 1. The others get false, so a view left behind by a change
// of pixel length does not keep showing the information.
void WidgetView::on_cbPixelInfo_toggled(bool checked)
{
    settings->setPixelInfoShown(checked);
    WidgetDeveloper3D* informed = nullptr;
    if (settings->isDeveloper() && settings->moduleIndex() == 1)
        informed = pixelFieldView();
    else if (viewRange)
        viewRange->showPixelInfo(checked);
    for (WidgetDeveloper3D* view : developerViews())
        view->showPixelInfo(view == informed && checked);
}

void WidgetView::on_rbMeter_clicked()
{
    setDeveloperMode(false);
}

void WidgetView::on_rbDeveloper_clicked()
{
    setDeveloperMode(true);
}

// Changes the layout, the pixel information, the requested time and the active view for the new
// mode. The settings keep the old mode until setDeveloper near the end, so code before that call
// must use the argument.
void WidgetView::setDeveloperMode(bool developer)
{
    emit changeModuleMode(developer);
    if (developer)
        ui->verticalSpacer->changeSize(0, 0, QSizePolicy::Fixed, QSizePolicy::Fixed);
    else
        ui->verticalSpacer->changeSize(20, 20, QSizePolicy::Expanding, QSizePolicy::Expanding);
    // A layout does not notice changeSize on a spacer it already holds; without this call the old
    // size would stay in use.
    ui->gridLayout_2->invalidate();
    ui->scrollArea->setVisible(developer);
    if (settings->isSystemInfoShown())
        showSystemInfo(developer);

    if (settings->moduleIndex() != 0) {
        if (developer) {
            ui->cbPixelInfo->setEnabled(true);
            // The information starts switched off after a mode change. The toggled slot may still
            // see the old mode here, which makes no difference because unchecked means off for
            // every view.
            ui->cbPixelInfo->setChecked(false);
        } else {
            ui->cbPixelInfo->setChecked(false);
            ui->cbPixelInfo->setEnabled(false);
        }
        controllerIntegrationTime.requestIntegrationTime(settings->intTime.integrationTime());
        controllerModulation.requestModulationFrequency(settings->modulation.frequencyIndex());
    } else {
        // On module 0 the time sent depends on the mode. The new mode is passed in because the
        // settings still hold the old one.
        controllerIntegrationTime.requestIntegrationTime(SettingsRules::sentIntegrationTime(
            developer, settings->intTime.isAutomatic(), settings->intTime.integrationTime()));
    }
    // activeView reads the mode from the settings, so it is stored before the view is chosen.
    settings->setDeveloper(developer);
    updateActiveView();
}

// Puts versions, wafer number and chip number into the title, or restores the plain title when
// state is false.
void WidgetView::showSystemInfo(bool state)
{
    if (!state) {
        ui->lTitle->setText("View");
        return;
    }
    ui->lTitle->setText("Info:    " + settings->guiVersion() + "    " + settings->firmwareVersion() +
                        QString::asprintf("    WID %d", settings->waferId()) +
                        QString::asprintf("    CID %d", settings->chipId()));
}

// Only remembers the error; the next Start acts on it by reconnecting.
void WidgetView::errorMessage(ErrorNumber_e error)
{
    lastError = error;
}

// The stored length later decides which developer view fits. This slot does not itself switch the
// view.
void WidgetView::setValidPixelLengthWidth(uint8_t length, uint8_t width)
{
    settings->setValidPixelLength(length);
    settings->setValidPixelWidth(width);
}

// The device link may have reported nothing (a refused or unreadable answer); the next Start reconnects.
void WidgetView::showModuleStoppedAnswering()
{
    // Stopping also returns the button to Start, which is the press the message below asks for.
    stopVideo();
    lastError = ERROR_TIMEOUT;
    ui->lStatus->setText("The module stopped answering. Press Start to reconnect.");
    ui->lStatus->show();
}

QList<WidgetDeveloper3D*> WidgetView::developerViews() const
{
    return {viewDeveloper,    viewDeveloper5_5, viewDeveloper4_4, viewDeveloper3_3,
            viewDeveloper2_2, viewDeveloper1_1, viewDeveloper6_6, viewDeveloper7_7};
}

// Returns the first view with this grid size. A size that no view has falls back to viewDeveloper,
// so callers need no null check.
WidgetDeveloper3D* WidgetView::developerView(int gridSize) const
{
    for (WidgetDeveloper3D* view : developerViews()) {
        if (view->gridSize() == gridSize)
            return view;
    }
    return viewDeveloper;
}

WidgetDeveloper3D* WidgetView::pixelFieldView() const
{
    return developerView(ActiveViewRule::developerGridSize(settings->validPixelLength()));
}

// Lists the views that exist, leaving out a null range or frame view, so callers can use each
// entry unchecked.
QList<QWidget*> WidgetView::productViews() const
{
    QList<QWidget*> views;
    if (viewRange)
        views.append(viewRange);
    if (viewFrame)
        views.append(viewFrame);
    for (WidgetDeveloper3D* view : developerViews())
        views.append(view);
    return views;
}

// The result is null when the rule picks the range or frame view and that product was not set up.
QWidget* WidgetView::activeView() const
{
    const ActiveViewRule::Choice choice =
        ActiveViewRule::activeView(settings->moduleIndex(), settings->isDeveloper(), settings->validPixelLength());
    switch (choice.kind) {
    case ActiveViewRule::Kind::Range: return viewRange;
    case ActiveViewRule::Kind::Frame: return viewFrame;
    case ActiveViewRule::Kind::Developer: return developerView(choice.gridSize);
    }
    return nullptr;
}

void WidgetView::connectActiveView()
{
    // All views are disconnected first, so exactly one connection remains however often this runs
    // and a former view gets no more frames. The recording window is not in the list and keeps its
    // own connection.
    for (QWidget* view : productViews())
        disconnect(device, frameSignal, view, frameSlot);
    if (QWidget* view = activeView())
        connect(device, frameSignal, view, frameSlot);
}

void WidgetView::updateActiveView()
{
    connectActiveView();
    if (settings->isRunning())
        showActiveViewOnly();
}

// With no active view the comparison fails for each entry, and all views are hidden.
void WidgetView::showActiveViewOnly()
{
    QWidget* active = activeView();
    for (QWidget* view : productViews())
        view->setVisible(view == active);
}
