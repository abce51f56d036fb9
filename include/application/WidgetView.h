/*
 * Ties the acquisition loop, the module controllers, the views and the settings panels together on
 * one page. Starting and stopping go through the acquisition loop, and the results come back in
 * slots for frames, temperature and errors. Several view widgets can exist side by side, but one
 * is active at a time and gets the frames, so a change of mode or pixel field has to update both
 * the connections and the visibility.
 */
#ifndef WIDGETVIEW_H
#define WIDGETVIEW_H

#include "AcquisitionLoop.h"
#include "ControllerFilter.h"
#include "ControllerIntegrationTime.h"
#include "ControllerModulation.h"
#include "ModuleReconnect.h"
#include "comlib/ErrorNumber.h"

#include <QList>
#include <QWidget>
#include <cstdint>

class ApplicationContext;
class Settings;
class WidgetRange;
class WidgetFrame3D;
class WidgetLogging;
class WidgetDeveloper3D;
class WidgetDeveloper3D1_1;
class WidgetDeveloper3D2_2;
class WidgetDeveloper3D3_3;
class WidgetDeveloper3D4_4;
class WidgetDeveloper3D5_5;
class WidgetDeveloper3D6_6;
class WidgetDeveloper3D7_7;
class WidgetSettingsIntegrationTime;
class WidgetSettingsModulation;
class WidgetSettingsFilter;
namespace ComLib {
class Communication;
}
namespace Ui {
class WidgetView;
}

// The live page: drives the acquisition loop, picks the one view that receives the frames and
// reopens a lost module on the next Start.
class WidgetView : public QWidget
{
    Q_OBJECT

public:
    WidgetView(ApplicationContext* context, QWidget* parent = nullptr);
    ~WidgetView() override;

signals:
    void changeModuleMode(bool developer);
    void videoClicked(bool started);

public slots:
    void stopVideo();
    // The bool argument lets a checkable action or another signal with a bool set the state
    // outright, so repeating a call does not flip it.
    void showLogDialog(bool state);
    void showSystemInfo(bool state);

private slots:
    void startVideo();
    void on_pbGetVideo_clicked();
    void updateControlls();
    void onReadyDistanceAmplitude();
    void onReadyTemperature();
    void updateTemperature(int16_t temperature);
    void lockFields(bool state);
    void lockPanelsWhileModuleBusy(bool busy);
    void on_cbPixelInfo_toggled(bool checked);
    void on_rbMeter_clicked();
    void on_rbDeveloper_clicked();
    void errorMessage(ErrorNumber_e error);
    // Has the same arguments as Communication_IF::receivedValidPixelRegionLengthWidth, so the size
    // reported by the module can arrive here directly and decide which developer view fits.
    void setValidPixelLengthWidth(uint8_t length, uint8_t width);
    void showModuleStoppedAnswering();

private:
    void connectActiveView();
    void updateActiveView();
    void setDeveloperMode(bool developer);

    void createDeveloperViews();
    void createPanels(ApplicationContext* context);
    void setupProduct();
    void connectReconnectSteps();
    void showStartLook(bool start);
    void showActiveViewOnly();
    // Returns a plain QWidget because the range, frame and developer views have no closer common
    // type here; reaching a view's own methods takes its typed member.
    QWidget* activeView() const;
    WidgetDeveloper3D* developerView(int gridSize) const;
    WidgetDeveloper3D* pixelFieldView() const;
    // Gathers the developer views behind their base type, so that a step meant for all sizes can
    // loop instead of naming each member.
    QList<WidgetDeveloper3D*> developerViews() const;
    QList<QWidget*> productViews() const;

    Ui::WidgetView* ui;
    Settings* settings;
    ComLib::Communication* device;
    // Members are built in the order declared here, whatever the constructor's initialiser list
    // says, and destroyed in reverse. Settings and device therefore come first and can be passed
    // to the controllers, and the acquisition loop goes before the controllers and the reconnect
    // object.
    ControllerIntegrationTime controllerIntegrationTime;
    ControllerModulation controllerModulation;
    ControllerFilter controllerFilter;
    ModuleReconnect moduleReconnect;
    AcquisitionLoop acquisitionLoop;
    // The views and panels start as null because they are created in separate steps; code that can
    // run before those steps has to test the pointer.
    WidgetRange* viewRange = nullptr;
    WidgetDeveloper3D* viewDeveloper = nullptr;
    WidgetDeveloper3D7_7* viewDeveloper7_7 = nullptr;
    WidgetDeveloper3D6_6* viewDeveloper6_6 = nullptr;
    WidgetDeveloper3D5_5* viewDeveloper5_5 = nullptr;
    WidgetDeveloper3D4_4* viewDeveloper4_4 = nullptr;
    WidgetDeveloper3D3_3* viewDeveloper3_3 = nullptr;
    WidgetDeveloper3D2_2* viewDeveloper2_2 = nullptr;
    WidgetDeveloper3D1_1* viewDeveloper1_1 = nullptr;
    WidgetFrame3D* viewFrame = nullptr;
    WidgetLogging* logging = nullptr;
    WidgetSettingsIntegrationTime* panelIntegrationTime = nullptr;
    WidgetSettingsModulation* panelModulation = nullptr;
    WidgetSettingsFilter* panelFilter = nullptr;
    // Outlives a single error signal, so a later slot can still tell what was reported last.
    ErrorNumber_e lastError = ERROR_NONE;
};

#endif
