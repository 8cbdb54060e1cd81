// The paint cache every skinned widget draws through, shown on CFrame and
// CText, and the class names the kit's widgets answer to.
#include "controls/CFrame.h"
#include "controls/CLineEdit.h"
#include "controls/COnOffButton.h"
#include "controls/CRadioButton.h"
#include "controls/CSimpleNotifier.h"
#include "controls/CSpinButton.h"
#include "controls/CText.h"
#include "controls/CTextSlider.h"
#include "tests/controls/ControlsFixture.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace ControlsTesting;

namespace {

// A frame that counts how often it draws its face. Its face is more than
// its image (it counts), so it is drawn through the cache like any other.
class CountingFrame : public CFrame
{
public:
    using CFrame::CFrame;
    int paints = 0;

protected:
    // A null pixmap means there is no ready face to share. Here the image is as large as the
    // frame, so sharing it as in the test with the filled frame would bypass paint() and leave the
    // count at 0.
    QPixmap readyFace() const override { return QPixmap(); }
    void paint(QPainter *painter) override
    {
        ++paints;
        CFrame::paint(painter);
    }
};

QPixmap solid(int w, int h, const QColor &colour)
{
    QPixmap p(w, h);
    p.fill(colour);
    return p;
}

} // namespace

// Before the first polish a setter only marks the cache dirty. The first show then draws once,
// however many setters ran before it.
TEST(PaintCacheTest, SettersBeforeTheFirstPolishScheduleNothingButShowOnFirstShow)
{
    CountingFrame frame;
    frame.resize(20, 20);
    frame.setBackgroundPixmap(solid(20, 20, Qt::red));
    EXPECT_FALSE(frame.isPolished());
    EXPECT_TRUE(frame.isDirty());
    EXPECT_EQ(frame.paints, 0) << "nothing is drawn while the form is still setting the widget up";

    frame.show();
    // Waits until the window is on the screen, so the first paint is over before the counts are
    // read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    EXPECT_TRUE(frame.isPolished());
    EXPECT_FALSE(frame.isDirty());
    EXPECT_EQ(frame.paints, 1) << "drawn once, when first shown; painting copies it";
    EXPECT_EQ(pixel(&frame, 10, 10), QColor(Qt::red));
}

TEST(PaintCacheTest, APlainRepaintCopiesTheCacheAndAChangeDrawsOnce)
{
    CountingFrame frame;
    frame.resize(20, 20);
    frame.setBackgroundPixmap(solid(20, 20, Qt::red));
    frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    // The counts below are relative to this one, so the test does not depend on how often the
    // first show drew.
    const int drawn = frame.paints;

    // Unlike update(), repaint() paints before it returns, so the count can be read right after
    // it.
    frame.repaint();
    frame.repaint();
    EXPECT_EQ(frame.paints, drawn) << "a clean cache is copied, not drawn again";

    frame.setBackgroundPixmap(solid(20, 20, Qt::blue));
    // The setter only marks the cache; the drawing happens in the repaint below, so several
    // changes in a row cost one drawing.
    EXPECT_TRUE(frame.isDirty());
    frame.repaint();
    EXPECT_EQ(frame.paints, drawn + 1);
    EXPECT_EQ(pixel(&frame, 10, 10), QColor(Qt::blue));

    // A resize alone keeps the old cache until the next change.
    frame.resize(30, 30);
    frame.repaint();
    EXPECT_EQ(frame.paints, drawn + 1);
    // The cache is drawn to the widget's size at the time of drawing, so it still has the size
    // from before the resize.
    EXPECT_EQ(frame.cache().size(), QSize(20, 20));
}

TEST(PaintCacheTest, AFrameWhoseImageFillsItSharesTheImageInsteadOfDrawingACopy)
{
    CFrame parent;
    parent.resize(60, 30);
    parent.setBackgroundPixmap(solid(60, 30, Qt::blue));
    CFrame filled(&parent);
    filled.setGeometry(0, 0, 30, 30);
    // Kept in a variable so that its key can be compared later. Copies of a QPixmap share their
    // data and key, while a pixmap painted anew would have a key of its own.
    const QPixmap image = solid(30, 30, Qt::red);
    filled.setBackgroundPixmap(image);
    CFrame larger(&parent);
    larger.setGeometry(30, 0, 30, 30);
    // The image covers x 30 to 49 and y 0 to 19 of the parent. So (40, 10) below lies on it, and
    // (55, 25) lies in the frame but past the image.
    larger.setBackgroundPixmap(solid(20, 20, Qt::green));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    EXPECT_EQ(filled.cache().cacheKey(), image.cacheKey()) << "the image itself, no memory of its own";
    EXPECT_EQ(larger.cache().size(), QSize(30, 30)) << "an image smaller than the frame is drawn into a face";
    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(40, 10), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(55, 25), QColor(Qt::blue)) << "where the image ends the parent shows";
}

TEST(PaintCacheTest, AFrameReadsTheImageItNamesWhenFirstDrawnAndNotBefore)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("face.png"));
    // Red is what an early read would pick up; the file is overwritten with green before the frame
    // is first shown.
    ASSERT_TRUE(solid(20, 20, Qt::red).save(file, "PNG"));
    const QString missing = folder.filePath(QStringLiteral("missing.png"));

    CFrame parent;
    parent.resize(40, 20);
    parent.setBackgroundPixmap(solid(40, 20, Qt::blue));
    CFrame named(&parent);
    named.setGeometry(0, 0, 20, 20);
    named.setBackgroundImageFile(file);
    // An explicit hide keeps the child hidden when its parent is shown.
    named.hide();
    CFrame unreadable(&parent);
    unreadable.setGeometry(20, 0, 20, 20);
    unreadable.setBackgroundImageFile(missing);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    // Not shown yet, so not read yet: the file may still change.
    ASSERT_TRUE(solid(20, 20, Qt::green).save(file, "PNG"));
    named.show();
    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(30, 10), QColor(Qt::blue)) << "a file that cannot be read shows the parent";
    EXPECT_EQ(named.backgroundImageFile(), file);
    // A failed read leaves a null pixmap, so the frame behaves like one without an image.
    EXPECT_TRUE(unreadable.backgroundPixmap().isNull());
}

TEST(PaintCacheTest, AFrameWithoutImageOrWithTransparentPixelsShowsItsParent)
{
    CFrame parent;
    parent.resize(40, 20);
    parent.setBackgroundPixmap(solid(40, 20, Qt::blue));
    CFrame bare(&parent);
    bare.setGeometry(0, 0, 20, 20);
    CFrame holed(&parent);
    holed.setGeometry(20, 0, 20, 20);
    // Filling with a transparent colour gives the pixmap an alpha channel, which the right half
    // keeps.
    QPixmap image = solid(20, 20, Qt::transparent);
    // The temporary painter ends with this statement, so the pixmap is no longer being painted on
    // when the frame takes it. Only the left ten columns turn red: x 20 to 29 in the parent, with
    // the parent showing from 30 to 39.
    QPainter(&image).fillRect(0, 0, 10, 20, Qt::red);
    holed.setBackgroundPixmap(image);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    const QImage shot = parent.grab().toImage();
    EXPECT_EQ(shot.pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(25, 10), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(35, 10), QColor(Qt::blue));
}

TEST(PaintCacheTest, TextIsDrawnWithoutAntialiasingWhateverTheFontSays)
{
    CFrame parent;
    parent.resize(120, 40);
    parent.setBackgroundPixmap(solid(120, 40, Qt::white));
    CText text(&parent);
    text.setGeometry(0, 0, 120, 40);
    QFont font = text.font();
    font.setPixelSize(28);
    // The font asks for smoothing, so the result shows that the widget overrides it.
    font.setStyleStrategy(QFont::PreferAntialias);
    text.setFont(font);
    QPalette palette = text.palette();
    palette.setColor(QPalette::Text, Qt::black);
    text.setPalette(palette);
    text.setText(QStringLiteral("Q8&ao"));
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));

    const QImage shot = parent.grab().toImage();
    // Collects every distinct pixel value of the picture. Smoothed edges would add greys between
    // black and white and push the count above 2.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            colours.insert(shot.pixel(x, y));
    EXPECT_TRUE(colours.contains(QColor(Qt::black).rgb())) << "the text is drawn";
    EXPECT_EQ(colours.size(), 2) << "only the text colour and the background, no blended edge pixels";
}

TEST(PaintCacheTest, WidgetsAnswerTheirOwnNameAndTheirCacheAndBindingByName)
{
    CFrame frame;
    CText text;
    COnOffButton onOff;
    CRadioButton radio;
    CTextSlider slider;
    CSpinButton spin;
    CLineEdit edit;
    CSimpleNotifier notifier;

    // What each object must answer for a class name. A null cache or binding means that the class
    // does not have that base.
    struct Case {
        QObject *object;
        const char *name;
        void *cache;
        void *binding;
        const char *base;
    };
    // DoubleBuffer and MemProxy are further bases beside the Qt class, so their parts may lie at
    // another address than the object. The casts apply that offset before the pointer is stored as
    // void *; storing the object's own address would make the comparison fail.
    const Case cases[] = {
        {&frame, "CFrame", static_cast<DoubleBuffer *>(&frame), nullptr, "QFrame"},
        {&text, "CText", static_cast<DoubleBuffer *>(&text), nullptr, "QWidget"},
        {&onOff, "COnOffButton", static_cast<DoubleBuffer *>(&onOff), static_cast<MemProxy *>(&onOff), "QPushButton"},
        {&radio, "CRadioButton", static_cast<DoubleBuffer *>(&radio), static_cast<MemProxy *>(&radio), "QRadioButton"},
        {&slider, "CTextSlider", static_cast<DoubleBuffer *>(&slider), static_cast<MemProxy *>(&slider), "QAbstractSlider"},
        {&spin, "CSpinButton", static_cast<DoubleBuffer *>(&spin), static_cast<MemProxy *>(&spin), "QAbstractSlider"},
        {&edit, "CLineEdit", nullptr, static_cast<MemProxy *>(&edit), "QLineEdit"},
        {&notifier, "CSimpleNotifier", nullptr, static_cast<MemProxy *>(&notifier), "QObject"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.object->qt_metacast(c.name), c.object) << c.name;
        // A wrong offset here would hand callers a pointer into the wrong part of the object, so
        // the address is compared and not just tested for null.
        EXPECT_EQ(c.object->qt_metacast("DoubleBuffer"), c.cache) << c.name;
        EXPECT_EQ(c.object->qt_metacast("MemProxy"), c.binding) << c.name;
        EXPECT_EQ(c.object->qt_metacast(c.base), c.object) << c.name;
        // A class that none of them derives from must give null, which rules out an answer that
        // accepts any name.
        EXPECT_EQ(c.object->qt_metacast("QComboBox"), nullptr) << c.name;
    }
    // MemProxy is not a QObject, so this cast relies on the name lookup checked above. It lets
    // code that holds only a QObject reach the binding.
    EXPECT_EQ(qobject_cast<MemProxy *>(static_cast<QObject *>(&slider)), static_cast<MemProxy *>(&slider));
}
