/*
 * Holds the widget pointers of a form with two matching halves, one for distance and one for
 * amplitude, each with a table, two radio buttons and a minimum and maximum spin box. The static
 * helpers return new widgets instead of storing them, so their caller has to copy the pointers
 * into the public fields.
 */
#ifndef DEVELOPERFORM_H
#define DEVELOPERFORM_H

class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QString;
class QRadioButton;
class QSpinBox;
class QTableWidget;
class QWidget;

// The form of every developer view: object name and translation context are the view's class
// name, the default size follows from the pixel-field size.
class DeveloperForm
{
public:
    // These pointers have no initialiser, so read none before setupUi has run. The class declares
    // no destructor, so destroying the form deletes no widget.
    QGridLayout* gridLayout;
    QGridLayout* gridLayout_3;
    QLabel* lDistance3D;
    QLabel* lNumericDistance;
    QHBoxLayout* hLayoutDistance;
    QTableWidget* tableWidgetDistance;
    QGridLayout* gridLayout_2;
    QGroupBox* groupBoxDistance;
    QRadioButton* rbDistanceColumns;
    QRadioButton* rbDistanceSurface;
    QHBoxLayout* horizontalLayout;
    QLabel* lGraphSettings;
    QLabel* lMinDistance;
    QSpinBox* sbMinDistance;
    QLabel* lMaxDistance;
    QSpinBox* sbMaxDistance;
    QHBoxLayout* horizontalLayout_4;
    QLabel* label_3;
    QLabel* label;
    QLabel* lNumericAmplitude;
    QHBoxLayout* hLayoutAmplitude;
    QTableWidget* tableWidgetAmplitude;
    QGridLayout* gridLayout_4;
    QGroupBox* groupBoxAmplitude;
    QRadioButton* rbAmplitudeColumns;
    QRadioButton* rbAmplitudeSurface;
    QHBoxLayout* horizontalLayout_2;
    QLabel* label_2;
    QLabel* lMinAmplitude;
    QSpinBox* sbMinAmplitude;
    QLabel* lMaxAmplitude;
    QSpinBox* sbMaxAmplitude;

    void setupUi(QWidget* window, const char* className, int gridSize);
    void retranslateUi(QWidget* window);

private:
    struct Controls
    {
        QGridLayout* grid;
        QGroupBox* group;
        QRadioButton* bars;
        QRadioButton* surface;
        QHBoxLayout* titleLayout;
        QLabel* title;
        QLabel* minLabel;
        QSpinBox* minBox;
        QLabel* maxLabel;
        QSpinBox* maxBox;
    };
    // Has the same ten members in the same order as Controls; keep both in step when adding a
    // control.
    struct ControlNames
    {
        const char* grid;
        const char* group;
        const char* bars;
        const char* surface;
        const char* titleLayout;
        const char* title;
        const char* minLabel;
        const char* minBox;
        const char* maxLabel;
        const char* maxBox;
    };

    static QTableWidget* newTable(QWidget* window, const char* name);
    static Controls newControls(QWidget* window, const ControlNames& names, int groupMinimumWidth);
    QString text(const char* source) const;

    // A bare pointer copies no characters, so the string must outlive each later use of it.
    const char* context = nullptr;
};

#endif
