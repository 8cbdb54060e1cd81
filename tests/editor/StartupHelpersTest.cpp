// The data folder rule, where the program's own files are found, the text
// shortener and the window's screen rules.
#include "editor/files/EditorPaths.h"
#include "editor/WindowPlacement.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <QWidget>

TEST(EditorPathsTest, DataFolderLiesUnderTheApplicationDataFolderOrElseTheHomeFolder)
{
    EXPECT_EQ(userDataFolderUnder(QStringLiteral("/home/u/.local/share")),
              QStringLiteral("/home/u/.local/share/Tolvex/QZ Editor 64bit"));
    EXPECT_EQ(userDataFolderUnder(QString()),
              QDir::homePath() + QStringLiteral("/Application Data/Tolvex/QZ Editor 64bit"));
    EXPECT_TRUE(userDataFolder().endsWith(QStringLiteral("/Tolvex/QZ Editor 64bit")));
}

TEST(EditorPathsTest, ProgramFilesLieBesideTheProgramOrElseInTheInstalledDataFolder)
{
    QTemporaryDir tree;
    ASSERT_TRUE(tree.isValid());
    const QDir root(tree.path());
    ASSERT_TRUE(root.mkpath("bin") && root.mkpath("share/qzeditor"));
    const auto place = [&](const QString &path) {
        QFile file(root.filePath(path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    place("share/qzeditor/Installed.pdf");
    place("share/qzeditor/Both.xml");
    place("bin/Both.xml");
    place("bin/Beside.xml");

    const QString bin = root.filePath("bin");
    const struct {
        const char *name;
        QString expected;
    } cases[] = {
        {"Beside.xml", root.filePath("bin/Beside.xml")},
        {"Both.xml", root.filePath("bin/Both.xml")},
        {"Installed.pdf", root.filePath("share/qzeditor/Installed.pdf")},
        // Found nowhere: where it belongs, the installed tree's data folder,
        // for the message.
        {"Missing.pdf", root.filePath("share/qzeditor/Missing.pdf")},
    };
    for (const auto &c : cases)
        EXPECT_EQ(programFilePath(bin, QString::fromLatin1(c.name)), c.expected) << c.name;

    // A folder with no data folder beside it, like the build folder: the
    // program's files belong beside the program.
    ASSERT_TRUE(root.mkpath("build/editor"));
    EXPECT_EQ(programFilePath(root.filePath("build/editor"), QStringLiteral("Missing.pdf")),
              root.filePath("build/editor/Missing.pdf"));
}

TEST(EditorPathsTest, ElideTextCutsFromTheEndAndMarksTheCut)
{
    QWidget widget;
    const QFontMetrics metrics(widget.font());
    const QString mark(QChar(0xFB02));
    const QString text = QStringLiteral("Resonance");
    const int full = metrics.horizontalAdvance(text);

    EXPECT_EQ(elideText(&widget, text, full), text);
    const QString cut = elideText(&widget, text, full - 1);
    ASSERT_TRUE(cut.endsWith(mark));
    EXPECT_TRUE(text.startsWith(cut.chopped(1)));
    EXPECT_LE(metrics.horizontalAdvance(cut), full - 1);
    // The longest prefix that fits with the mark: one more character would not.
    const QString longer = text.left(cut.size()) + mark;
    EXPECT_GT(metrics.horizontalAdvance(longer), full - 1);

    EXPECT_EQ(elideText(&widget, text, 0), mark);
    EXPECT_EQ(elideText(&widget, QString(), 0), QString());
}

TEST(WindowPlacementTest, StoredPositionKeepsANineteenPixelCornerOnTheArea)
{
    const QRect area(0, 0, 1920, 1040);  // right 1919, bottom 1039
    const QSize window(470, 443);
    struct Case { QPoint stored; QPoint expected; };
    const Case cases[] = {
        {{100, 100}, {100, 100}},
        {{5000, 5000}, {1900, 1020}},
        {{-5000, -5000}, {-450, -423}},
        {{1900, -423}, {1900, -423}},
        {{1901, -424}, {1900, -423}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowPlacement::clampToArea(c.stored, window, area), c.expected) << c.stored.x();

    const QRect shifted(-1280, 100, 1280, 900);  // a screen left of the primary
    EXPECT_EQ(WindowPlacement::clampToArea({-3000, 2000}, window, shifted), QPoint(-1730, 980));
}

TEST(WindowPlacementTest, TitleStripMustBeGrabbableOnSomeScreen)
{
    const QList<QRect> areas{QRect(0, 0, 1000, 800), QRect(1000, 0, 1000, 800)};
    const QSize size(470, 443);
    struct Case { QPoint at; bool reachable; };
    const Case cases[] = {
        {{100, 100}, true},
        {{100, -1}, false},           // above every area
        {{100, 777}, false},          // strip reaches the bottom edge
        {{100, 776}, true},
        {{1977, 100}, true},          // near the right edge of the second screen
        {{1988, 100}, false},
        {{-457, 100}, true},          // mostly off the left edge
        {{-458, 100}, false},
        {{800, 100}, true},           // across both screens
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowPlacement::titleStripReachable(QRect(c.at, size), areas), c.reachable) << c.at.x() << "," << c.at.y();
}

TEST(WindowPlacementTest, ADragThatEndsOffScreenIsPulledOntoTheCursorsScreen)
{
    const QRect area(0, 0, 1000, 800);  // right 999, bottom 799
    const QSize size(470, 443);
    struct Case { QPoint dragged; QPoint expected; };
    const Case cases[] = {
        {{100, -50}, {100, 0}},
        {{100, 790}, {100, 777}},
        {{-470, 100}, {-459, 100}},
        {{995, 100}, {988, 100}},
        {{-900, -900}, {-459, 0}},
        {{200, 300}, {200, 300}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowPlacement::pullOntoArea(c.dragged, size, area), c.expected) << c.dragged.x() << "," << c.dragged.y();
}
