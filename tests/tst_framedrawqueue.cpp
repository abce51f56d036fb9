#include "FrameDrawQueue.h"
#include "Settings.h"

#include <QtTest>

#include <memory>
#include <vector>

namespace {

// A view that notes what the queue has it do; it keeps the pictures it draws in the loop when asked to.
class NotingView : public FrameDrawQueue::View
{
public:
    NotingView(Settings* settings, QString name, QStringList& notes, bool keepsPictures)
        : FrameDrawQueue::View(settings), name(std::move(name)), notes(notes), keepsPictures(keepsPictures)
    {
    }

    void newFrame() { frameArrived(); }

    void drawNewFrame(bool inLoop) override
    {
        kept = inLoop && keepsPictures;
        notes << QString("%1 %2").arg(kept ? "draw" : "draw and show", name);
    }

    bool finishDrawing() override
    {
        if (!kept)
            return false;
        kept = false;
        notes << "show " + name;
        return true;
    }

private:
    const QString name;
    QStringList& notes;
    const bool keepsPictures;
    bool kept = false;
};

}

class TestFrameDrawQueue : public QObject
{
    Q_OBJECT

private slots:
    void oneViewDrawsPerRequestInTurn_data();
    void oneViewDrawsPerRequestInTurn();
    void drawIntervalHoldsAFrameBack();
    void stopPauseAndRestDrawEverything_data();
    void stopPauseAndRestDrawEverything();
    void destroyedViewIsNotAsked();

private:
    struct Rig
    {
        Settings settings;
        QStringList notes;
        std::vector<std::unique_ptr<NotingView>> views;

        explicit Rig(const QStringList& names, bool keepsPictures = true, int intervalMs = 0)
        {
            for (const QString& name : names) {
                views.push_back(std::make_unique<NotingView>(&settings, name, notes, keepsPictures));
                views.back()->setMinimumDrawInterval(intervalMs);
            }
            settings.start();
        }

        void newFrames()
        {
            for (auto& view : views)
                view->newFrame();
        }

        // The loop's next frame request, and what the queue does once it is on the wire.
        QStringList request()
        {
            notes.clear();
            settings.readyTemperatureIfRunning();
            QCoreApplication::processEvents();
            return notes;
        }
    };
};

void TestFrameDrawQueue::oneViewDrawsPerRequestInTurn_data()
{
    QTest::addColumn<QStringList>("views");
    QTest::addColumn<bool>("keepsPictures");
    QTest::addColumn<QList<QStringList>>("requests");
    QTest::newRow("one view: drawn, then shown alone")
        << QStringList{"A"} << true << QList<QStringList>{{"draw A"}, {"show A"}, {"draw A"}, {"show A"}};
    QTest::newRow("three views: a transfer that shows draws nothing else")
        << QStringList{"A", "B", "C"} << true
        << QList<QStringList>{{"draw A"}, {"show A"}, {"draw B"}, {"show B"}, {"draw C"}, {"show C"}, {"draw A"}};
    QTest::newRow("views that show at once: one per request")
        << QStringList{"A", "B"} << false
        << QList<QStringList>{{"draw and show A"}, {"draw and show B"}, {"draw and show A"}};
}

// Every view has a new frame at every request; still only one draws in each transfer.
void TestFrameDrawQueue::oneViewDrawsPerRequestInTurn()
{
    QFETCH(QStringList, views);
    QFETCH(bool, keepsPictures);
    QFETCH(QList<QStringList>, requests);
    Rig rig(views, keepsPictures);
    for (const QStringList& expected : requests) {
        rig.newFrames();
        QCOMPARE(rig.request(), expected);
    }
}

void TestFrameDrawQueue::drawIntervalHoldsAFrameBack()
{
    Rig rig({"A"}, false, 60000);
    rig.newFrames();
    QCOMPARE(rig.request(), QStringList{"draw and show A"});
    rig.newFrames();
    QCOMPARE(rig.request(), QStringList());
    QCOMPARE(rig.request(), QStringList());
    // Held back, not lost: the loop rests and the frame is drawn.
    QTRY_COMPARE(rig.notes, QStringList{"draw and show A"});
}

void TestFrameDrawQueue::stopPauseAndRestDrawEverything_data()
{
    QTest::addColumn<QString>("then");
    QTest::newRow("stop") << "stop";
    QTest::newRow("pause") << "pause";
    QTest::newRow("rest") << "rest";
}

// After the first request A keeps its picture and B and C wait their turn; the end of the loop shows and
// draws them all.
void TestFrameDrawQueue::stopPauseAndRestDrawEverything()
{
    QFETCH(QString, then);
    Rig rig({"A", "B", "C"});
    rig.newFrames();
    QCOMPARE(rig.request(), QStringList{"draw A"});
    rig.notes.clear();
    if (then == "stop")
        rig.settings.stop();
    else if (then == "pause")
        rig.settings.pause();
    const QStringList everything{"show A", "draw and show B", "draw and show C"};
    if (then == "rest")
        QTRY_COMPARE(rig.notes.mid(rig.notes.indexOf("show A")), everything);
    else
        QCOMPARE(rig.notes, everything);
}

void TestFrameDrawQueue::destroyedViewIsNotAsked()
{
    Rig rig({"A", "B"}, false);
    rig.views.erase(rig.views.begin());
    rig.newFrames();
    QCOMPARE(rig.request(), QStringList{"draw and show B"});
    rig.settings.stop();
}

QTEST_MAIN(TestFrameDrawQueue)
#include "tst_framedrawqueue.moc"
