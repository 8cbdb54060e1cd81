// The shared texts and shortcuts of the windows, and the bank-name character class.
#include "controls/EditorConstants.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <gtest/gtest.h>

namespace {

using namespace EditorConstants;

// The texts that leave the program: stored bank files, the clipboard shared
// with other running editors, and the titles the windows and message boxes
// show. The menus' own texts are checked on the real menus (editor tests).
TEST(EditorConstantsTest, TextsOthersReadAreSpelledExactly)
{
    const struct
    {
        const QString &value;
        const char *expected;
    } texts[] = {
        {applicationTitle, "QZ Editor"},
        {dawNameOther, "Other"},
        {bankFileExtension, ".xml"},
        {userBankFilePrefix, "UserBank"},
        {bankClipboardKey, "QZEditorBank"},
        {templateClipboardKey, "QZEditorTemplate"},
        {knobClipboardKey, "QZEditorKnob"},
        {bankMimeType, "application/x-tolvex-qz-bank"},
        {templateMimeType, "application/x-tolvex-qz-template"},
        {knobMimeType, "application/x-tolvex-qz-knob"},
    };
    for (const auto &text : texts)
        EXPECT_EQ(text.value, QString::fromLatin1(text.expected));
}

// Two actions on one key sequence make the toolkit refuse both ("Ambiguous
// shortcut overload"), so no key may be given twice; and only Save, Copy,
// Paste and the manual have one.
TEST(EditorConstantsTest, ShortcutsAreFewAndDistinct)
{
    const QKeySequence *const keys[] = {&keySaveBank, &keySaveBankAs, &keyNewBank, &keyImport, &keyExport,
                                        &keyDuplicateBank, &keyDeleteBank, &keySetup, &keyFullScan, &keyUpdate,
                                        &keyCopy, &keyPaste, &keyInitializeTemplate, &keyManual, &keyAbout};
    QList<QKeySequence> given;
    for (const QKeySequence *key : keys) {
        if (key->isEmpty())
            continue;
        EXPECT_FALSE(given.contains(*key)) << key->toString().toStdString();
        given.append(*key);
    }
    EXPECT_EQ(given, QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::Key_S), QKeySequence(Qt::CTRL | Qt::Key_C),
                                          QKeySequence(Qt::CTRL | Qt::Key_V), QKeySequence(Qt::Key_F1)}));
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
