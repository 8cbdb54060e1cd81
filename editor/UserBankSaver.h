#pragma once

#include <QString>

class CLineEdit;
class EditorContext;
class QWidget;

// Stores bank 0 as a user bank under a name the user typed: as a new bank
// with a new file, or over the available user bank that has the name. The
// save-as and close confirmations share it, with their name field's rules.
class UserBankSaver
{
public:
    explicit UserBankSaver(EditorContext &context);

    // The available user bank named exactly so (case counts), -1 when none.
    int findUserBank(const QString &name) const;

    // Names bank 0, appends a bank holding a copy of it and writes that bank
    // to a new file in the data folder. The new bank's index, or -1 with the
    // error text.
    int saveAsNewBank(const QString &name, QString *error);
    // Names bank 0 after the user bank, makes that bank bank 0's source,
    // copies bank 0 over it and writes its file.
    bool overwriteBank(int bank, const QString &name, QString *error);
    // Bank 0's name, file name and edit flag.
    QString currentBankName() const;
    void takeFileNameOf(int bank);
    void clearEditFlag();

    // A name counts when something other than trailing blanks and tabs is left.
    static bool isUsableName(const QString &text);
    // The field of a bank name: 18 characters of the bank-name set, holding
    // the text all selected, with the focus.
    static void prepareNameField(CLineEdit *field, const QString &text);
    // Switches the overlay's Return, Enter and Escape keys, which must not
    // act while the name field has the focus (the field takes them itself).
    static void setEditKeysEnabled(QWidget *overlay, bool enabled);

private:
    EditorContext &m_context;
};
