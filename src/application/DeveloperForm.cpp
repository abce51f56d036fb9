#include "DeveloperForm.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QRadioButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QTableWidget>

namespace {

constexpr int FormRows = 8;

QSize defaultSize(int gridSize)
{
    return gridSize >= 4 && gridSize <= 7 ? QSize(763, 549) : QSize(1047, 536);
}

QLabel* newLabel(QWidget* window, const char* name)
{
    auto* label = new QLabel(window);
    label->setObjectName(QString::fromLatin1(name));
    return label;
}

QSpinBox* newRangeBox(QWidget* window, const char* name, int minimum)
{
    auto* box = new QSpinBox(window);
    box->setObjectName(QString::fromLatin1(name));
    box->setMinimumWidth(70);
    box->setKeyboardTracking(false);
    box->setSingleStep(10);
    box->setRange(minimum, 999999);
    return box;
}

QRadioButton* newRadio(QGroupBox* group, const char* name, const QRect& geometry)
{
    auto* button = new QRadioButton(group);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    return button;
}

QSpacerItem* fixedSpacer(int width)
{
    return new QSpacerItem(width, 20, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

}

QTableWidget* DeveloperForm::newTable(QWidget* window, const char* name)
{
    auto* table = new QTableWidget(window);
    table->setObjectName(QString::fromLatin1(name));
    table->setColumnCount(FormRows);
    table->setRowCount(FormRows);
    table->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    table->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    table->horizontalHeader()->setDefaultSectionSize(35);
    return table;
}

DeveloperForm::Controls DeveloperForm::newControls(QWidget* window, const ControlNames& names, int groupMinimumWidth)
{
    Controls controls;
    controls.grid = new QGridLayout;
    controls.grid->setObjectName(QString::fromLatin1(names.grid));

    controls.titleLayout = new QHBoxLayout;
    controls.titleLayout->setObjectName(QString::fromLatin1(names.titleLayout));
    controls.title = newLabel(window, names.title);
    controls.titleLayout->addWidget(controls.title);
    controls.grid->addLayout(controls.titleLayout, 0, 2, 1, 7);

    controls.group = new QGroupBox(window);
    controls.group->setObjectName(QString::fromLatin1(names.group));
    controls.group->setMinimumWidth(groupMinimumWidth);
    controls.bars = newRadio(controls.group, names.bars, QRect(10, 0, 41, 25));
    controls.surface = newRadio(controls.group, names.surface, QRect(60, 0, 80, 25));
    controls.surface->setMinimumSize(80, 25);
    controls.grid->addWidget(controls.group, 1, 0);

    controls.grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 1, 1);
    controls.minLabel = newLabel(window, names.minLabel);
    controls.grid->addWidget(controls.minLabel, 1, 2);
    controls.grid->addItem(fixedSpacer(10), 1, 3);
    controls.minBox = newRangeBox(window, names.minBox, -999999);
    controls.grid->addWidget(controls.minBox, 1, 4);
    controls.grid->addItem(fixedSpacer(20), 1, 5);
    controls.maxLabel = newLabel(window, names.maxLabel);
    controls.grid->addWidget(controls.maxLabel, 1, 6);
    controls.grid->addItem(fixedSpacer(10), 1, 7);
    controls.maxBox = newRangeBox(window, names.maxBox, -999999);
    controls.grid->addWidget(controls.maxBox, 1, 8);
    controls.grid->addItem(fixedSpacer(20), 1, 9);
    return controls;
}

void DeveloperForm::setupUi(QWidget* window, const char* className, int gridSize)
{
    context = className;
    window->setObjectName(QString::fromLatin1(context));
    window->resize(defaultSize(gridSize));

    gridLayout = new QGridLayout(window);
    gridLayout->setObjectName(QStringLiteral("gridLayout"));
    gridLayout_3 = new QGridLayout;
    gridLayout_3->setObjectName(QStringLiteral("gridLayout_3"));

    lDistance3D = newLabel(window, "lDistance3D");
    lNumericDistance = newLabel(window, "lNumericDistance");
    gridLayout_3->addWidget(lDistance3D, 0, 0);
    gridLayout_3->addWidget(lNumericDistance, 0, 1);
    hLayoutDistance = new QHBoxLayout;
    hLayoutDistance->setObjectName(QStringLiteral("hLayoutDistance"));
    gridLayout_3->addLayout(hLayoutDistance, 1, 0);
    tableWidgetDistance = newTable(window, "tableWidgetDistance");
    tableWidgetDistance->setSelectionMode(QAbstractItemView::SingleSelection);
    gridLayout_3->addWidget(tableWidgetDistance, 1, 1);

    const Controls distance =
        newControls(window,
                    {"gridLayout_2", "groupBoxDistance", "rbDistanceColumns", "rbDistanceSurface", "horizontalLayout",
                     "lGraphSettings", "lMinDistance", "sbMinDistance", "lMaxDistance", "sbMaxDistance"},
                    150);
    gridLayout_2 = distance.grid;
    groupBoxDistance = distance.group;
    rbDistanceColumns = distance.bars;
    rbDistanceColumns->setMinimumHeight(25);
    rbDistanceSurface = distance.surface;
    horizontalLayout = distance.titleLayout;
    lGraphSettings = distance.title;
    lMinDistance = distance.minLabel;
    sbMinDistance = distance.minBox;
    sbMinDistance->setMinimum(-99999);
    sbMinDistance->setValue(0);
    lMaxDistance = distance.maxLabel;
    sbMaxDistance = distance.maxBox;
    gridLayout_3->addLayout(gridLayout_2, 2, 0);

    horizontalLayout_4 = new QHBoxLayout;
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(0);
    label_3 = newLabel(window, "label_3");
    label_3->setMinimumHeight(15);
    label_3->setMaximumHeight(20);
    label_3->setStyleSheet(QStringLiteral("background-color: rgb(255, 255, 255);"));
    horizontalLayout_4->addWidget(label_3);
    gridLayout_3->addLayout(horizontalLayout_4, 3, 0, 1, 2);

    label = newLabel(window, "label");
    lNumericAmplitude = newLabel(window, "lNumericAmplitude");
    gridLayout_3->addWidget(label, 4, 0);
    gridLayout_3->addWidget(lNumericAmplitude, 4, 1);
    hLayoutAmplitude = new QHBoxLayout;
    hLayoutAmplitude->setObjectName(QStringLiteral("hLayoutAmplitude"));
    gridLayout_3->addLayout(hLayoutAmplitude, 5, 0);
    tableWidgetAmplitude = newTable(window, "tableWidgetAmplitude");
    gridLayout_3->addWidget(tableWidgetAmplitude, 5, 1);

    const Controls amplitude = newControls(window,
                                           {"gridLayout_4", "groupBoxAmplitude", "rbAmplitudeColumns",
                                            "rbAmplitudeSurface", "horizontalLayout_2", "label_2", "lMinAmplitude",
                                            "sbMinAmplitude", "lMaxAmplitude", "sbMaxAmplitude"},
                                           140);
    gridLayout_4 = amplitude.grid;
    groupBoxAmplitude = amplitude.group;
    rbAmplitudeColumns = amplitude.bars;
    rbAmplitudeColumns->setMinimumSize(30, 25);
    rbAmplitudeSurface = amplitude.surface;
    horizontalLayout_2 = amplitude.titleLayout;
    label_2 = amplitude.title;
    lMinAmplitude = amplitude.minLabel;
    sbMinAmplitude = amplitude.minBox;
    lMaxAmplitude = amplitude.maxLabel;
    sbMaxAmplitude = amplitude.maxBox;
    gridLayout_3->addLayout(gridLayout_4, 6, 0);

    gridLayout->addLayout(gridLayout_3, 2, 0);

    retranslateUi(window);
    QMetaObject::connectSlotsByName(window);
}

QString DeveloperForm::text(const char* source) const
{
    return QCoreApplication::translate(context, source);
}

void DeveloperForm::retranslateUi(QWidget* window)
{
    window->setWindowTitle(text("Form"));
    lDistance3D->setText(text("Distance [mm]"));
    lNumericDistance->setText(text("Distance [mm]"));
    label->setText(text("Amplitude [LSB]"));
    lNumericAmplitude->setText(text("Amplitude [LSB]"));
    label_3->setText(QString());

    for (QRadioButton* bars : {rbDistanceColumns, rbAmplitudeColumns})
        bars->setText(text("Bar"));
    for (QRadioButton* surface : {rbDistanceSurface, rbAmplitudeSurface})
        surface->setText(text("Surface"));
    for (QLabel* minimum : {lMinDistance, lMinAmplitude})
        minimum->setText(text("Min."));
    for (QLabel* maximum : {lMaxDistance, lMaxAmplitude})
        maximum->setText(text("Max."));

    lGraphSettings->setText(text("Graph settings [mm]"));
    rbDistanceColumns->setToolTip(
        text("<html><head/><body><p>The distance is representating as bar.</p></body></html>"));
    rbDistanceSurface->setToolTip(
        text("<html><head/><body><p>The distance is representating as surface.</p></body></html>"));
    sbMinDistance->setToolTip(text("<html><head/><body><p>Minimum value for distance axis.</p></body></html>"));
    sbMaxDistance->setToolTip(text("<html><head/><body><p>Maximum value for distance axis.</p></body></html>"));

    label_2->setText(text("Amplitude settings [LSB]"));
    rbAmplitudeColumns->setToolTip(
        text("<html><head/><body><p>The amplitude is representating as bar.</p></body></html>"));
    rbAmplitudeSurface->setToolTip(
        text("<html><head/><body><p>The amplitude is representating as surface.</p></body></html>"));
    sbMinAmplitude->setToolTip(text("<html><head/><body><p>Minimum value for amplitude axis.</p></body></html>"));
    sbMaxAmplitude->setToolTip(text("<html><head/><body><p>Maximum value for amplitude axis</p></body></html>"));
}
