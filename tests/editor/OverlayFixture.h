#pragma once

// The real main window with one installed host workstation ("Veltra 9") whose
// VST3 plug-ins the fake scanner (copied beside this test program under the
// scanner's names) inspects, and helpers to drive the overlays by key.
#include "MainWindowFixture.h"

#include "device/api/memAPI.h"
#include "tests/support/fakescanner/FakeScannerFolder.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTest>

class OverlayFixture : public MainWindowFixture
{
protected:
    static constexpr const char *Host = "Veltra 9";

    void SetUp() override
    {
        MainWindowFixture::SetUp();
        ASSERT_TRUE(machine.isValid());
        qputenv("COMMONPROGRAMFILES", QFile::encodeName(machine.filePath("common")));
        qunsetenv("QZ_APP_PATHS_FILE");
        // No keyboard port is chosen: nothing opens and no notice waits.
        settings().setValue("PortName", "Not Assigned");
    }

    void TearDown() override
    {
        MainWindowFixture::TearDown();
        qunsetenv("QZ_APP_PATHS_FILE");
        qunsetenv("COMMONPROGRAMFILES");
    }

    // Registers the host program and writes its plug-in list, so that it
    // counts as installed; chosen, it is scanned at the next start.
    void installHost(bool chosen)
    {
        write("host/Veltra 9.exe", "");
        write(home.filePath("data/Quellmark/Veltra 9_64/Vst2xPlugins Veltra.xml"), "<Vst2xPlugins/>");
        const QString registry = write("apppaths.ini", "[Veltra 9.exe]\nPath=" + QFile::encodeName(machine.filePath("host/Veltra 9.exe")) + "\n");
        qputenv("QZ_APP_PATHS_FILE", QFile::encodeName(registry));
        if (chosen)
            settings().setValue("DAWName", Host);
    }

    // A VST3 plug-in that the fake scanner calls no instrument.
    void addPlugin(const QString &fileName, const QByteArray &script = FakeScannerFolder::fixture(3))
    {
        write(QStringLiteral("host/vst3/") + fileName, script);
    }

    QString write(const QString &relativeOrAbsolute, const QByteArray &bytes)
    {
        const QString file = QDir::isAbsolutePath(relativeOrAbsolute) ? relativeOrAbsolute
                                                                       : machine.filePath(relativeOrAbsolute);
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        return file;
    }

    EditorMainWindow &openActive()
    {
        EditorMainWindow &w = open();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        return w;
    }

    bool waitForNoOverlay(int timeoutMs = 10000)
    {
        return waitFor([this] { return window->overlays().openCount() == 0; }, timeoutMs);
    }

    // A key as the user presses it in the active main window; the click it
    // animates lands after 100 ms.
    void press(QWidget *target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QTest::qWait(EditorOverlapClickMs + 50);
    }

    static constexpr int EditorOverlapClickMs = 100;

    MemAddress bankItem(int bank, int item) const { return MemAddress(bank, item, -1, -1); }
    int editFlag() const { return api->valueCell(bankItem(0, MemAddress::EditFlagItem))->value(); }
    QString fileName(int bank) const { return api->stringValue(bankItem(bank, MemAddress::FileNameItem)); }
    // An edit of bank 0 as any page makes one.
    void editCurrentBank()
    {
        const MemAddress cc(0, 0, 0, MemAddress::CcNumberItem);
        api->setValue(cc, api->valueCell(cc)->value() == 21 ? 22 : 21);
    }

    // A user bank of that name with its file, as the library holds them.
    int addUserBank(const QString &name)
    {
        const int bank = api->newBank();
        api->setStringValue(bankItem(bank, MemAddress::BankNameItem), name);
        EXPECT_TRUE(api->saveBankFileUnique(bank, dataFolder(), "UserBank", ".xml"));
        return bank;
    }

    QTemporaryDir machine;
};
