// Runs from the bin folder of an installed tree (tests/packaging copies it
// there after cmake --install): the real main window, whose program folder
// is that bin folder, finds the preset bank, the instrument presets and the
// manual in the tree's data folder, and Help > Manual hands exactly that
// manual to the desktop's opener.
#include "MainWindowFixture.h"

#include "controls/EditorConstants.h"
#include "editor/context/EditorContext.h"
#include "vsti/VSTiInfo.h"
#include "vsti/VSTiPresetFile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

class InstalledTreeTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        services.openUrl = [this](const QUrl &url, QObject *context, UrlOpener::Finished finished) {
            opened << url;
            const auto counted = [this, finished](UrlOpener::Outcome outcome) {
                ++answers;
                finished(outcome);
            };
            if (standIn.isEmpty())
                QTimer::singleShot(0, context, [this, counted] { counted(openerAnswer); });
            else
                UrlOpener{standIn}(url, context, counted);
        };
    }

    static QDir bin() { return QDir(QCoreApplication::applicationDirPath()); }
    static QString installedData(const QString &fileName)
    {
        return QDir::cleanPath(bin().filePath(QStringLiteral("../share/qzeditor/") + fileName));
    }

    EditorMainWindow &openActive()
    {
        EditorMainWindow &w = open();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    // F1 as the user presses it, to whatever has the focus.
    void pressF1(EditorMainWindow &w)
    {
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : &w, Qt::Key_F1);
    }

    // Presses F1 and waits until the opener, if one was asked, has answered.
    void pressF1AndWait(EditorMainWindow &w)
    {
        pressF1(w);
        EXPECT_TRUE(waitFor([&] { return answers == opened.size(); }, 5000));
    }

    // A stand-in for the desktop's opener: a real program that records the
    // file it was given and ends with the given exit status.
    QString writeStandIn(const QString &name, int exitStatus)
    {
        const QString path = scripts.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1.arg\"\nexit %2\n")
                       .arg(path).arg(exitStatus).toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }

    QTemporaryDir scripts;
    QList<QUrl> opened;
    qsizetype answers = 0;
    UrlOpener::Outcome openerAnswer = UrlOpener::Outcome::Opened;
    QString standIn;
};

// Every item of a bank that a bank file sets, as text.
QStringList bankContents(const memAPI &api, int bank)
{
    QStringList items;
    for (int t = 0; t < 30; ++t) {
        items << api.stringValue(MemAddress(bank, t, MemAddress::TemplateNameItem, -1));
        for (int k = 0; k < 8; ++k) {
            items << api.stringValue(MemAddress(bank, t, k, MemAddress::DisplayNameItem))
                  << QString::number(api.valueCell(MemAddress(bank, t, k, MemAddress::CcNumberItem))->value());
        }
    }
    return items;
}

} // namespace

TEST_F(InstalledTreeTest, TheProgramFolderIsTheBinFolderOfAnInstalledTree)
{
    // Nothing lies beside the program but the program: what the window finds,
    // it finds in the data folder.
    EXPECT_TRUE(QFileInfo::exists(bin().filePath(QStringLiteral("QZEditor"))));
    EXPECT_FALSE(QFileInfo::exists(bin().filePath(QStringLiteral("BankPreset1.xml"))));
    EXPECT_FALSE(QFileInfo::exists(bin().filePath(EditorConstants::manualFileName)));
    EXPECT_TRUE(QFileInfo::exists(installedData(QStringLiteral("BankPreset1.xml"))));
    EXPECT_TRUE(QFileInfo::exists(installedData(EditorConstants::manualFileName)));
}

TEST_F(InstalledTreeTest, TheInstalledPresetBankIsLoaded)
{
    openActive();
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).text.toStdString();

    // The same file read into a bank of its own, and a bank that read nothing.
    const QStringList preset = bankContents(*api, 3);
    const int fromFile = api->newBank();
    const int untouched = api->newBank();
    QString error;
    ASSERT_TRUE(api->loadBankFile(fromFile, installedData(QStringLiteral("BankPreset1.xml")), &error))
        << error.toStdString();
    EXPECT_EQ(preset, bankContents(*api, fromFile));
    EXPECT_NE(preset, bankContents(*api, untouched));
    EXPECT_EQ(bankName(3), "Preset");
}

TEST_F(InstalledTreeTest, InstrumentPresetsPutInTheDataFolderAreRead)
{
    // The package ships none: one that a user puts where the package keeps
    // the program's files is read as the preset bank is, not looked for in
    // the bin folder. (Removed again: the tree is the package's.)
    const QString presets = installedData(VSTiPresetFile::fileName());
    ASSERT_FALSE(QFileInfo::exists(presets));
    ASSERT_FALSE(QFileInfo::exists(bin().filePath(VSTiPresetFile::fileName())));
    QFile file(presets);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const auto removed = qScopeGuard([&] { QFile::remove(presets); });
    file.write("<!DOCTYPE VSTiPreset>\n<vstilist><vsti name=\"Calyra Sonic SE\">"
               "<group name=\"Osc\"><parameter id=\"10\" name=\"Shape\"/></group></vsti></vstilist>");
    file.close();

    EditorMainWindow &w = openActive();
    EXPECT_EQ(w.context().vstiInfo()->parameters(QStringLiteral("Calyra Sonic SE")),
              (ParameterList{{10, {"Osc", "Shape"}}}));
}

TEST_F(InstalledTreeTest, HelpManualOpensTheInstalledManualOrWarns)
{
    EditorMainWindow &w = openActive();
    // Without a keyboard the start ends in the port notice, whose OK is
    // Return; the menus wait for it to close.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return w.overlays().openCount() == 0; }, 5000));
    const QString manual = installedData(EditorConstants::manualFileName);

    pressF1AndWait(w);
    ASSERT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(manual)});
    EXPECT_TRUE(messages.isEmpty());

    // The desktop has no viewer for it: the warning names the file and
    // does not blame the package.
    openerAnswer = UrlOpener::Outcome::OpenerFailed;
    pressF1AndWait(w);
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].icon, QMessageBox::Warning);
    EXPECT_EQ(messages[0].title, "QZ Editor");
    EXPECT_EQ(messages[0].text,
              "Failed to load \"" + manual + "\" help document.\nNo program on this system could open it.");

    // Without the manual nothing is handed over, and the warning names
    // the data folder, where the package puts it, not the program's folder.
    // (Moved away and back: the tests after this one read it too.)
    ASSERT_TRUE(QFile::rename(manual, manual + ".away"));
    openerAnswer = UrlOpener::Outcome::Opened;
    pressF1AndWait(w);
    EXPECT_TRUE(QFile::rename(manual + ".away", manual));
    EXPECT_EQ(opened.size(), 2);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages[1].text,
              "Failed to load \"" + manual + "\" help document.\nPlease try re-installing the package.");
}

TEST_F(InstalledTreeTest, HelpManualWaitsForTheOpenersExitStatus)
{
    ASSERT_TRUE(scripts.isValid());
    EditorMainWindow &w = openActive();
    const QString manual = installedData(EditorConstants::manualFileName);
    ASSERT_TRUE(QFileInfo::exists(manual));
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &w, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return w.overlays().openCount() == 0; }, 5000));
    const QString cannotOpen =
        "Failed to load \"" + manual + "\" help document.\nNo program on this system could open it.";

    // An opener that opens it: the manual's path is its argument, and the
    // window says nothing.
    standIn = writeStandIn(QStringLiteral("opens"), 0);
    pressF1AndWait(w);
    QFile argument(standIn + ".arg");
    ASSERT_TRUE(argument.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(argument.readAll()), manual);
    EXPECT_TRUE(messages.isEmpty());

    // An opener that starts and then finds no viewer (exit 3), and one that
    // is not there at all: both are reported, the manual is not blamed.
    standIn = writeStandIn(QStringLiteral("no-viewer"), 3);
    pressF1AndWait(w);
    standIn = scripts.filePath(QStringLiteral("missing"));
    pressF1AndWait(w);
    ASSERT_EQ(messages.size(), 2);
    for (const ShownMessage &message : messages) {
        EXPECT_EQ(message.icon, QMessageBox::Warning);
        EXPECT_EQ(message.title, "QZ Editor");
        EXPECT_EQ(message.text, cannotOpen);
    }
}
