// One evening with the editor, as a user lives it, on the real main window
// of a real X display: the first start with a host chosen scans its
// instruments and synchronises with the keyboard; a knob's CC number is
// changed with the mouse and reaches the keyboard; the bank is saved as
// "Live Set", duplicated and exported on the library page; the editor is
// closed with an edited bank and saves it first.
#include "OverlayFixture.h"

#include "controls/CSpinButton.h"
#include "controls/COnOffButton.h"
#include "controls/SkinResources.h"
#include "controls/ZAZStyle.h"
#include "editor/overlays/AnalyzeVSTi.h"
#include "editor/overlays/CloseConfirm.h"
#include "editor/pages/EditorLibrary.h"
#include "editor/pages/EditorTemplate.h"
#include "editor/context/FileChooser.h"
#include "editor/overlays/SaveAs.h"
#include "vsti/VSTiInfo.h"

namespace {

class EditorScenarioTest : public OverlayFixture
{
protected:
    void SetUp() override
    {
        OverlayFixture::SetUp();
        SkinResources::install();
        QApplication::setStyle(new ZAZStyle);
        services.chooseFile = [this](FileChooser::Mode, QWidget *, const QString &, const QString &,
                                     const QString &) { return exportPath; };
    }

    QString exportPath;
};

} // namespace

TEST_F(EditorScenarioTest, AnEveningWithTheEditor)
{
    installHost(true);
    addPlugin("Warm Pad.vst3", FakeScannerFolder::fixture(0, "1\nWarm Pad\n0\n"));
    addKeyboard();
    keyboard->setCcNumber(0, 0, 10);
    settings().setValue("PortName", "Tolvex QZ");

    // First start: the host's instruments are scanned before anything else.
    EditorMainWindow &w = openActive();
    ASSERT_NE(w.overlays().find<AnalyzeVSTi>(OverlayKind::AnalyzeVSTi), nullptr);
    EXPECT_EQ(w.overlays().find<AutoSync>(OverlayKind::AutoSync), nullptr) << "the synchronisation waits for the scan";
    ASSERT_TRUE(waitFor([&] { return w.overlays().find<AutoSync>(OverlayKind::AutoSync) != nullptr; }, 20000));
    EXPECT_TRUE(w.context().vstiInfo()->vstiNames().contains("Warm Pad"));

    // Start takes the keyboard's memory over.
    press(w.overlays().find<AutoSync>(OverlayKind::AutoSync), Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return w.overlays().openCount() == 0 && api->isOnline(); }, 20000));
    EXPECT_EQ(api->valueCell(MemAddress(0, 0, 0, MemAddress::CcNumberItem))->value(), 10);

    // One click on the CC number's upper half: the keyboard has 11 at once.
    EditorTemplate &page = *w.templatePage();
    ASSERT_EQ(page.currentTemplate(), 0);
    QTest::mouseClick(page.knobButton(0), Qt::LeftButton);
    QTest::mouseClick(page.spinCCNumber->upperButton(), Qt::LeftButton);
    EXPECT_EQ(api->valueCell(MemAddress(0, 0, 0, MemAddress::CcNumberItem))->value(), 11);
    ASSERT_TRUE(waitFor([&] { return keyboard->ccNumber(0, 0) == 11; }, 5000));
    EXPECT_EQ(editFlag(), 1);

    // Save As "Live Set".
    w.fileSaveBankAs();
    ASSERT_NE(w.overlays().find<SaveAs>(OverlayKind::SaveAs), nullptr);
    w.overlays().find<SaveAs>(OverlayKind::SaveAs)->editBankName->selectAll();
    QTest::keyClicks(w.overlays().find<SaveAs>(OverlayKind::SaveAs)->editBankName, QStringLiteral("Live Set"));
    QTest::mouseClick(w.overlays().find<SaveAs>(OverlayKind::SaveAs)->btnOK, Qt::LeftButton);
    ASSERT_TRUE(waitForNoOverlay());
    const int liveSet = w.context().sourceBank();
    ASSERT_GE(liveSet, 4);
    EXPECT_EQ(bankName(liveSet), "Live Set");
    EXPECT_EQ(editFlag(), 0);

    // The library: duplicate it, then export the copy.
    w.viewLibrary();
    EditorLibrary &library = *w.libraryPage();
    library.listBank->setValue(library.rowToBank().indexOf(liveSet));
    w.updatesMenuEnabled();
    const int banksBefore = api->bankCount();
    w.fileDuplicateBank();
    ASSERT_EQ(api->bankCount(), banksBefore + 1);
    const int copy = banksBefore;
    EXPECT_EQ(bankName(copy), "Live Set_2");
    library.listBank->setValue(library.rowToBank().indexOf(copy));
    exportPath = machine.filePath("Live Set copy.xml");
    w.fileExport();
    ASSERT_TRUE(QFile::exists(exportPath));
    const int probe = api->newBank();
    ASSERT_TRUE(api->loadBankFile(probe, exportPath));
    EXPECT_EQ(api->valueCell(MemAddress(probe, 0, 0, MemAddress::CcNumberItem))->value(), 11);

    // Back on the template page, one more edit; closing asks, and Yes saves it first.
    w.viewTemplate();
    QTest::mouseClick(page.spinCCNumber->upperButton(), Qt::LeftButton);
    ASSERT_EQ(editFlag(), 1);
    EXPECT_FALSE(w.close());
    CloseConfirm *confirm = w.overlays().find<CloseConfirm>(OverlayKind::CloseConfirm);
    ASSERT_NE(confirm, nullptr);
    confirm->editBankName->selectAll();
    QTest::keyClicks(confirm->editBankName, QStringLiteral("Late Set"));
    QTest::mouseClick(confirm->btnYes, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !w.isVisible(); }));
    EXPECT_EQ(editFlag(), 0);
    QStringList saved;
    for (int bank = 4; bank < api->bankCount(); ++bank)
        saved << bankName(bank);
    EXPECT_TRUE(saved.contains("Late Set"));
    EXPECT_EQ(QDir(dataFolder()).entryList({"UserBank*.xml"}, QDir::Files).size(), 3);
}
