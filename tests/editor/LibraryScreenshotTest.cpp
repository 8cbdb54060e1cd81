// Pictures of the library page as a real X window shows it (run under
// Xvfb): several banks with the open one marked, the in-place rename and a
// context menu, written to <build>/screenshots/library/ and compared with
// the references in reference/library/.
#include "LibraryFixture.h"
#include "ScreenshotSetup.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

const QString Folder = QStringLiteral(QZ_SCREENSHOT_DIR "/library");

class LibraryScreenshotTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        prepareScreenshots(Folder);
    }

    // The screen around the window, so that popups beside it show too.
    void capture(const QString &name, const QSize &extra = QSize())
    {
        QTest::qWait(150);
        const QRect area(window->pos(), window->size() + extra);
        const QPixmap picture = window->screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        ASSERT_FALSE(picture.isNull());
        EXPECT_TRUE(matchesReference(picture.toImage(), name, Folder));
    }
};

} // namespace

TEST_F(LibraryScreenshotTest, LibraryPage)
{
    EditorLibrary &page = openLibrary();
    window->move(40, 40);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));

    const char *names[] = {"Drums", "Live Set", "Pads", "Strings", "Synth Leads", "ambient", "Bass", "Keys"};
    int stage = -1;
    for (const char *name : names) {
        const int bank = addUserBank(name);
        for (int t = 0; t < 30; ++t)
            setTemplateName(bank, t, QString("%1 %2").arg(name).arg(t + 1));
        if (QString(name) == "Live Set")
            stage = bank;
    }
    for (int knob = 0; knob < 8; ++knob) {
        api->setValue(MemAddress(stage, 0, knob, MemAddress::CcNumberItem), 20 + knob);
        api->setStringValue(MemAddress(stage, 0, knob, MemAddress::DisplayNameItem), QString("Knob %1").arg(knob + 1));
    }
    // Open "Live Set": its row is marked as the source of bank 0.
    selectBank(stage);
    page.btnOK->click();
    window->viewLibrary();
    selectBank(stage);
    page.listTemplate->setValue(0);
    capture("library-banks");

    const int pads = page.rowToBank().at(page.rowToBank().indexOf(stage) + 1);
    selectBank(pads);
    QTest::mouseDClick(page.listBank, Qt::LeftButton, {}, page.listBank->rowRect(page.listBank->value()).center());
    ASSERT_NE(page.renameEditor(), nullptr);
    capture("library-rename");
    page.renameEditor()->abort();

    // A menu asked from the keyboard opens at the middle of the current row.
    page.listTemplate->setValue(3);
    page.listTemplate->setFocus();
    QPoint menuAt;
    QTimer::singleShot(300, [&] {
        QWidget *popup = QApplication::activePopupWidget();
        if (!popup)
            return;
        menuAt = popup->pos();
        capture("library-context-menu", QSize(160, 40));
        popup->close();
    });
    const QRect row = page.listTemplate->rowRect(3);
    QContextMenuEvent ask(QContextMenuEvent::Keyboard, QPoint(0, 0), page.listTemplate->mapToGlobal(QPoint(0, 0)));
    QCoreApplication::sendEvent(page.listTemplate, &ask);
    EXPECT_EQ(menuAt, page.listTemplate->mapToGlobal(row.center()));
}
