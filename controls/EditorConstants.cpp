/*
 * Defines the texts and shortcuts that the header declares, as constants built during static
 * initialisation. The texts do not pass through tr(), so they read the same in every language.
 * Code that runs in another file's static initialisers must not rely on them, since the order
 * between files is not fixed.
 */
#include "controls/EditorConstants.h"

namespace EditorConstants {

namespace {
// Shortcuts are written in the portable text form, so they mean the same keys
// whatever the user's language.
QKeySequence shortcut(const char *text)
{
    // The text must be Latin-1. In portable text, Ctrl stands for the Command key on macOS.
    return QKeySequence::fromString(QString::fromLatin1(text), QKeySequence::PortableText);
}
} // namespace

const QString dawNameOther = QStringLiteral("Other");
const QString applicationTitle = QStringLiteral("QZ Editor");
const QString manualFileName = QStringLiteral("QZEditor.pdf");

const QString currentBankName = QStringLiteral("Current");
const QString editorBackupBankName = QStringLiteral("Editor Backup");
const QString qzBackupBankName = QStringLiteral("QZ Backup");
const QString presetBankName = QStringLiteral("Preset");
const QString noTitle = QStringLiteral("no title");

// The backslash only escapes the closing bracket inside the class.
const QString bankNameCharacters = QStringLiteral("[ !;#$%&'()+,-.0-9=@A-Z[\\]^_`a-z{}]*");

// The extension includes its dot and the dialog filter below spells it out again as *.xml, so the
// two have to change together.
const QString bankFileExtension = QStringLiteral(".xml");
const QString bankFileDialogFilter = QStringLiteral("XML Files (*.xml)");
const QString userBankFilePrefix = QStringLiteral("UserBank");

// Each kind has its own key and its own MIME type, which lets a reader of the clipboard tell a
// bank from a template or a knob. The pairs follow the same order: bank, template, knob.
const QString bankClipboardKey = QStringLiteral("QZEditorBank");
const QString templateClipboardKey = QStringLiteral("QZEditorTemplate");
const QString knobClipboardKey = QStringLiteral("QZEditorKnob");
const QString bankMimeType = QStringLiteral("application/x-tolvex-qz-bank");
const QString templateMimeType = QStringLiteral("application/x-tolvex-qz-template");
const QString knobMimeType = QStringLiteral("application/x-tolvex-qz-knob");

// The letter after an ampersand is the entry's mnemonic, for example U in "Set&up". Entries of one
// menu need different letters: D belongs to "&Delete Bank", and "Duplicate Bank" has none.
const QString menuFile = QStringLiteral("&File");
const QString actionSaveBank = QStringLiteral("&Save Bank");
const QString actionSaveBankAs = QStringLiteral("Save Bank &As...");
const QString actionNewBank = QStringLiteral("&New Bank");
const QString actionImport = QStringLiteral("&Import...");
const QString actionExport = QStringLiteral("&Export...");
const QString actionDuplicateBank = QStringLiteral("Duplicate Bank");
const QString actionDeleteBank = QStringLiteral("&Delete Bank");
const QString actionSetup = QStringLiteral("Set&up");
const QString menuVSTiDatabase = QStringLiteral("&VSTi Database");
const QString actionFullScan = QStringLiteral("&Full Scan");
const QString actionUpdate = QStringLiteral("&Update");
const QString menuEdit = QStringLiteral("&Edit");
const QString actionCopy = QStringLiteral("&Copy");
const QString actionPaste = QStringLiteral("&Paste");
const QString actionInitializeTemplate = QStringLiteral("Initialize Template");
const QString menuHelp = QStringLiteral("&Help");
const QString actionManual = QStringLiteral("&Manual");
const QString actionAbout = QStringLiteral("&About");

const QKeySequence keySaveBank = shortcut("Ctrl+S");
// Default construction gives the empty sequence, so the action is reached without a shortcut. A
// key given here must differ from the others in this block, because Qt treats a shortcut shared by
// two active actions as ambiguous and triggers neither.
const QKeySequence keySaveBankAs;
const QKeySequence keyNewBank;
const QKeySequence keyImport;
const QKeySequence keyExport;
const QKeySequence keyDuplicateBank;
const QKeySequence keyDeleteBank;
const QKeySequence keySetup;
const QKeySequence keyFullScan;
const QKeySequence keyUpdate;
const QKeySequence keyCopy = shortcut("Ctrl+C");
const QKeySequence keyPaste = shortcut("Ctrl+V");
const QKeySequence keyInitializeTemplate;
const QKeySequence keyManual = shortcut("F1");
const QKeySequence keyAbout;

} // namespace EditorConstants
