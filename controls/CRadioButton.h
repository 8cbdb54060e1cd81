#pragma once

#include "controls/BoundControl.h"
#include "controls/DoubleBuffer.h"
#include "controls/StateButtonFace.h"

#include <QPixmap>
#include <QRadioButton>

// A radio button drawn from one combined image (rows: normal, on, and
// pressed when hasDownImage). When it becomes checked it writes onValue to
// its cell, so an exclusive group of them edits one multi-valued cell.
class CRadioButton : public QRadioButton, public DoubleBuffer, public MemProxy
{
    Q_OBJECT
    Q_INTERFACES(DoubleBuffer MemProxy)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(TRadioStateTrigger radioStateTrigger READ radioStateTrigger WRITE setRadioStateTrigger)
    Q_PROPERTY(int onValue READ onValue WRITE setOnValue)
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(QString combinedImageFile READ combinedImageFile WRITE setCombinedImageFile)
    Q_PROPERTY(bool hasDownImage READ hasDownImage WRITE setHasDownImage)
    Q_PROPERTY(int imageCategories READ imageCategories WRITE setImageCategories)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)

public:
    // When the button switches on: at the release (the toolkit's way) or
    // already at the press.
    enum TRadioStateTrigger { buttonRelease = 0, buttonPush = 1 };
    Q_ENUM(TRadioStateTrigger)

    explicit CRadioButton(QWidget *parent = nullptr);
    ~CRadioButton() override;

    Qt::Alignment alignment() const { return m_face.alignment(); }
    void setAlignment(Qt::Alignment alignment) { m_face.setAlignment(alignment); }
    TRadioStateTrigger radioStateTrigger() const { return m_radioStateTrigger; }
    void setRadioStateTrigger(TRadioStateTrigger trigger) { m_radioStateTrigger = trigger; }
    int onValue() const { return m_onValue; }
    void setOnValue(int value);
    QPixmap combinedImage() const { return m_face.combinedImage(); }
    void setCombinedImage(const QPixmap &image) { m_face.setCombinedImage(image); }
    QString combinedImageFile() const { return m_face.combinedImageFile(); }
    void setCombinedImageFile(const QString &fileName) { m_face.setCombinedImageFile(fileName); }
    bool hasDownImage() const { return m_face.hasDownImage(); }
    void setHasDownImage(bool has) { m_face.setHasDownImage(has); }
    int imageCategories() const { return m_face.imageCategories(); }
    void setImageCategories(int categories) { m_face.setImageCategories(categories); }

    void connectMemory() override;

public slots:
    // Widget to memory: runs on pressed, released and toggled.
    void checkUpdate();
    // Checks the button as a click does. A button already checked is left
    // alone: a click would only press and release it within one turn of the
    // event loop, with nothing to show for it, on every step of a control
    // that chooses this button as it moves.
    void choose();

protected:
    bool event(QEvent *event) override;
    // The whole face answers the pointer, not only the toolkit's indicator
    // square: the knobs and LCDs are radio buttons without text.
    bool hitButton(const QPoint &pos) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void paint(QPainter *painter) override;
    void paramUpdate() override;

private:
    StateButtonFace m_face{this};
    TRadioStateTrigger m_radioStateTrigger = buttonRelease;
    int m_onValue = 0;
};
