#include "editor/pages/BankRenameField.h"

#include "controls/CLineEdit.h"
#include "controls/CListView.h"
#include "controls/EditorConstants.h"
#include "editor/files/BankFacts.h"

BankRenameField::BankRenameField(CListView *list, QObject *parent) : QObject(parent), m_list(list) {}

void BankRenameField::open(int row, int bank, const QString &name)
{
    close();
    m_bank = bank;
    m_edited = false;
    // The field is lower than the row, and the row's name would show above
    // and below it: the row stands empty while the field lies over it.
    m_row = row;
    m_rowTexts = QStringList{m_list->itemText(row, 0)};
    m_list->setItem(row, QStringList{QString()});

    auto *field = new CLineEdit(m_list);
    field->setMaxLength(BankFacts::NameLength);
    field->setValidatorRegExp(EditorConstants::bankNameCharacters);
    field->setEndTrim(true);
    field->setGeometry(m_list->rowRect(row).adjusted(3, 3, -5, -2));
    field->setFont(m_list->font());
    QPalette palette = m_list->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, m_list->backgroundFocusColor());
        palette.setColor(group, QPalette::Text, m_list->foregroundFocusColor());
    }
    field->setPalette(palette);
    field->setAutoFillBackground(true);
    field->setTextWithin(name);
    field->selectAll();
    connect(field, &QLineEdit::textEdited, this, [this] { m_edited = true; });
    connect(field, &CLineEdit::accepted, this, &BankRenameField::accepted);
    connect(field, &CLineEdit::aborted, this, &BankRenameField::aborted);
    m_field = field;
    field->show();
    field->setFocus(Qt::OtherFocusReason);
}

void BankRenameField::close()
{
    CLineEdit *field = m_field;
    if (!field)
        return;
    // Hiding takes the focus away, which would accept the edit once more.
    field->disconnect(this);
    m_field = nullptr;
    field->hide();
    field->deleteLater();
    // Unless the list was filled anew meanwhile, the row shows its name again.
    if (m_list->itemText(m_row, 0).isEmpty())
        m_list->setItem(m_row, m_rowTexts);
}
