#pragma once

#include "controls/BoundControl.h"

#include <QLineEdit>

class QValidator;

// A frameless line editor bound to a text cell. Idle, every text change
// goes to the cell at once; from focus-in (started()) it edits, writing
// nothing until the edit is accepted (Return or focus lost: the text is
// written, accepted()) or aborted (Escape, or Return or focus lost with text the
// validator does not accept: the old text comes back, aborted()).
// No key press ever reaches the widgets around it.
class CLineEdit : public QLineEdit, public MemProxy
{
    Q_OBJECT
    Q_INTERFACES(MemProxy)
    Q_PROPERTY(QString validatorRegExp READ validatorRegExp WRITE setValidatorRegExp)
    Q_PROPERTY(bool endTrim READ endTrim WRITE setEndTrim)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)

public:
    explicit CLineEdit(QWidget *parent = nullptr);
    ~CLineEdit() override;

    QString validatorRegExp() const { return m_validatorRegExp; }
    // The whole text must match; an empty pattern installs no validator.
    void setValidatorRegExp(const QString &pattern);
    bool endTrim() const { return m_endTrim; }
    // Trailing blanks and tabs are cut off when an edit is accepted.
    void setEndTrim(bool trim) { m_endTrim = trim; }

    bool isEditing() const { return m_editing; }
    // setText for a text from elsewhere (a cell, a bank name): one longer
    // than maxLength is cut there by whole characters, where the toolkit
    // would cut a surrogate pair in two.
    void setTextWithin(const QString &text);

    void connectMemory() override;

signals:
    void started();
    void accepted();
    void aborted();

public slots:
    void accept();
    void abort();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paramUpdate() override;

private slots:
    void updateText();

private:
    QString m_validatorRegExp;
    bool m_endTrim = false;
    QValidator *m_validator = nullptr;
    bool m_editing = false;
    QString m_savedText;
};
