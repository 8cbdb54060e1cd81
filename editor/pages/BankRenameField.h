#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

class CLineEdit;
class CListView;

// The field that renames a bank in place: laid over the bank's row of the
// list in the list's selected colours, holding the name all selected, with
// the focus. Return or the focus leaving accepts it, Escape gives it up; the
// page decides what either means and then closes it.
class BankRenameField : public QObject
{
    Q_OBJECT

public:
    explicit BankRenameField(CListView *list, QObject *parent = nullptr);

    // Closes a field still open first.
    void open(int row, int bank, const QString &name);
    void close();
    // The open field, or none.
    CLineEdit *field() const { return m_field; }
    // The bank the open field renames.
    int bank() const { return m_bank; }
    // Whether the user changed the field's text since it opened. Until then
    // it holds the name only as far as it fits, so its text is no new name.
    bool isEdited() const { return m_edited; }

signals:
    void accepted();
    void aborted();

private:
    CListView *m_list;
    QPointer<CLineEdit> m_field;
    int m_bank = -1;
    int m_row = -1;
    bool m_edited = false;
    QStringList m_rowTexts; // what the row showed before the field emptied it
};
