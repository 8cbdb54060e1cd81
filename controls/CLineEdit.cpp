#include "controls/CLineEdit.h"

#include "platform/CharacterCut.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <memory>

CLineEdit::CLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    setFrame(false);
    connect(this, &QLineEdit::editingFinished, this, &CLineEdit::accept);
    connect(this, &QLineEdit::returnPressed, this, &CLineEdit::accept);
    connect(this, &QLineEdit::textChanged, this, &CLineEdit::updateText);
}

CLineEdit::~CLineEdit() = default;

void CLineEdit::setValidatorRegExp(const QString &pattern)
{
    m_validatorRegExp = pattern;
    setValidator(nullptr);
    delete m_validator;
    m_validator = nullptr;
    if (pattern.isEmpty())
        return;
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    m_validator = new QRegularExpressionValidator(expression, this);
    setValidator(m_validator);
}

void CLineEdit::setTextWithin(const QString &text)
{
    setText(platform::leftWholeCharacters(text, maxLength()));
}

void CLineEdit::connectMemory()
{
    connectAndUpdate();
}

void CLineEdit::accept()
{
    if (!m_editing)
        return;
    m_editing = false;
    if (m_endTrim) {
        QString trimmed = text();
        trimmed.remove(QRegularExpression(QStringLiteral("[ \\t]+$")));
        setText(trimmed);
    }
    MemProxy::setStringValue(text());
    clearFocus();
    emit accepted();
}

void CLineEdit::abort()
{
    if (!m_editing)
        return;
    m_editing = false;
    clearFocus();
    setText(m_savedText);
    emit aborted();
}

void CLineEdit::focusInEvent(QFocusEvent *event)
{
    if (!m_editing) {
        m_editing = true;
        m_savedText = text();
        emit started();
    }
    QLineEdit::focusInEvent(event);
}

void CLineEdit::focusOutEvent(QFocusEvent *event)
{
    if (m_editing && !hasAcceptableInput())
        abort();
    QLineEdit::focusOutEvent(event);
    // The toolkit reports a focus loss as the end of an edit only when the
    // text changed; a focus loss ends the edit here whatever the text, except
    // while the editor's own context menu has the focus.
    if (m_editing && event->reason() != Qt::PopupFocusReason)
        accept();
}

void CLineEdit::keyPressEvent(QKeyEvent *event)
{
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape) {
        if (m_editing)
            abort();
    } else if (returnKey && m_editing && !hasAcceptableInput()) {
        // The toolkit holds Return back while the validator finds the text
        // unfinished (an empty number, a lone sign), which would leave the
        // editor open; the edit ends here as a focus loss would end it.
        abort();
    } else {
        QLineEdit::keyPressEvent(event);
    }
    event->accept();
}

void CLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    std::unique_ptr<QMenu> menu(createStandardContextMenu());
    // Only the plain editing entries: no submenu of direction-control
    // characters.
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (action->menu())
            menu->removeAction(action);
    }
    menu->setFont(window()->font());
    menu->exec(event->globalPos());
}

void CLineEdit::paramUpdate()
{
    if (!isActive())
        return;
    setTextWithin(MemProxy::stringValue());
    // A text cut to the field goes back to the item as any change of the
    // field does; the toolkit tells no change when the cut text is the one
    // the field showed already, and the item would keep what it does not show.
    if (!m_editing && text() != MemProxy::stringValue())
        MemProxy::setStringValue(text());
}

void CLineEdit::updateText()
{
    if (!m_editing)
        MemProxy::setStringValue(text());
}
