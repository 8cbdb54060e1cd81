// The shared texts and shortcuts of the windows, and the bank-name character class.
#include "controls/EditorConstants.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <gtest/gtest.h>

namespace {

using namespace EditorConstants;

TEST(EditorConstantsTest, TextsAreSpelledExactly)
{
    const struct
    {
        const QString &value;
        const char *expected;
    } texts[] = {
        {dawNameOther, "Other"},
        {applicationTitle, "QZ Editor"},
        {manualFileName, "QZEditor.pdf"},
        {currentBankName, "Current"},
        {editorBackupBankName, "Editor Backup"},
        {qzBackupBankName, "QZ Backup"},
        {presetBankName, "Preset"},
        {noTitle, "no title"},
        {bankNameCharacters, "[ !;#$%&'()+,-.0-9=@A-Z[\\]^_`a-z{}]*"},
        {bankFileExtension, ".xml"},
        {bankFileDialogFilter, "XML Files (*.xml)"},
        {userBankFilePrefix, "UserBank"},
        {bankClipboardKey, "QZEditorBank"},
        {templateClipboardKey, "QZEditorTemplate"},
        {knobClipboardKey, "QZEditorKnob"},
        {bankMimeType, "application/x-tolvex-qz-bank"},
        {templateMimeType, "application/x-tolvex-qz-template"},
        {knobMimeType, "application/x-tolvex-qz-knob"},
        {menuFile, "&File"},
        {actionSaveBank, "&Save Bank"},
        {actionSaveBankAs, "Save Bank &As..."},
        {actionNewBank, "&New Bank"},
        {actionImport, "&Import..."},
        {actionExport, "&Export..."},
        {actionDuplicateBank, "Duplicate Bank"},
        {actionDeleteBank, "&Delete Bank"},
        {actionSetup, "Set&up"},
        {menuVSTiDatabase, "&VSTi Database"},
        {actionFullScan, "&Full Scan"},
        {actionUpdate, "&Update"},
        {menuEdit, "&Edit"},
        {actionCopy, "&Copy"},
        {actionPaste, "&Paste"},
        {actionInitializeTemplate, "Initialize Template"},
        {menuHelp, "&Help"},
        {actionManual, "&Manual"},
        {actionAbout, "&About"},
    };
    for (const auto &text : texts)
        EXPECT_EQ(text.value, QString::fromLatin1(text.expected));
}

TEST(EditorConstantsTest, OnlySaveCopyPasteAndManualHaveShortcuts)
{
    const struct
    {
        const QString &action;
        const QKeySequence &keys;
        QKeySequence expected;
    } shortcuts[] = {
        {actionSaveBank, keySaveBank, QKeySequence(Qt::CTRL | Qt::Key_S)},
        {actionSaveBankAs, keySaveBankAs, QKeySequence()},
        {actionNewBank, keyNewBank, QKeySequence()},
        {actionImport, keyImport, QKeySequence()},
        {actionExport, keyExport, QKeySequence()},
        {actionDuplicateBank, keyDuplicateBank, QKeySequence()},
        {actionDeleteBank, keyDeleteBank, QKeySequence()},
        {actionSetup, keySetup, QKeySequence()},
        {actionFullScan, keyFullScan, QKeySequence()},
        {actionUpdate, keyUpdate, QKeySequence()},
        {actionCopy, keyCopy, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {actionPaste, keyPaste, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {actionInitializeTemplate, keyInitializeTemplate, QKeySequence()},
        {actionManual, keyManual, QKeySequence(Qt::Key_F1)},
        {actionAbout, keyAbout, QKeySequence()},
    };
    for (const auto &shortcut : shortcuts) {
        SCOPED_TRACE(shortcut.action.toStdString());
        EXPECT_EQ(shortcut.keys, shortcut.expected);
        EXPECT_EQ(shortcut.keys.isEmpty(), shortcut.expected.isEmpty());
    }
}

TEST(EditorConstantsTest, BankNameClassAdmitsExactlyItsCharacters)
{
    // The rename editor validates with the whole text anchored.
    QRegularExpressionValidator validator{QRegularExpression(bankNameCharacters)};
    const auto acceptable = [&validator](QString text) {
        int position = 0;
        return validator.validate(text, position) == QValidator::Acceptable;
    };

    EXPECT_TRUE(acceptable(QString()));
    EXPECT_TRUE(acceptable(QStringLiteral("My Bank 2024")));
    EXPECT_TRUE(acceptable(QStringLiteral(" !#$%&'()+,-.;=@[]^_`{}")));
    EXPECT_TRUE(acceptable(QStringLiteral("ABCXYZabcxyz0189")));

    for (const char *bad : {"/", "\\", ":", "*", "?", "\"", "<", ">", "|", "~", "\t"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(acceptable(QStringLiteral("Bank") + QLatin1String(bad)));
    }
    EXPECT_FALSE(acceptable(QStringLiteral("Caf\u00e9")));
}

} // namespace
