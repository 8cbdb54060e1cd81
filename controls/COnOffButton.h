#pragma once

#include "controls/BoundControl.h"
#include "controls/DoubleBuffer.h"
#include "controls/StateButtonFace.h"

#include <QPixmap>
#include <QPushButton>

// A push button drawn from one combined image whose rows are its states
// (normal, on, and pressed when hasDownImage). Bound to a two-valued cell,
// checked writes onValue and unchecked offValue; without a namedAddress it is
// a plain skinned button.
class COnOffButton : public QPushButton, public DoubleBuffer, public MemProxy
{
    Q_OBJECT
    Q_INTERFACES(DoubleBuffer MemProxy)
    Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(TOnOffStateTrigger offStateTrigger READ offStateTrigger WRITE setOffStateTrigger)
    Q_PROPERTY(TOnOffStateTrigger onStateTrigger READ onStateTrigger WRITE setOnStateTrigger)
    Q_PROPERTY(int onValue READ onValue WRITE setOnValue)
    Q_PROPERTY(int offValue READ offValue WRITE setOffValue)
    Q_PROPERTY(QPixmap combinedImage READ combinedImage WRITE setCombinedImage)
    Q_PROPERTY(QString combinedImageFile READ combinedImageFile WRITE setCombinedImageFile)
    Q_PROPERTY(bool hasDownImage READ hasDownImage WRITE setHasDownImage)
    Q_PROPERTY(int imageCategories READ imageCategories WRITE setImageCategories)
    Q_PROPERTY(QString namedAddress READ namedAddress WRITE setNamedAddress)

public:
    // When the button changes state: at the release (the toolkit's way) or
    // already at the press.
    enum TOnOffStateTrigger { buttonRelease = 0, buttonPush = 1 };
    Q_ENUM(TOnOffStateTrigger)

    explicit COnOffButton(QWidget *parent = nullptr);
    ~COnOffButton() override;

    Qt::Alignment alignment() const { return m_face.alignment(); }
    void setAlignment(Qt::Alignment alignment) { m_face.setAlignment(alignment); }
    TOnOffStateTrigger offStateTrigger() const { return m_offStateTrigger; }
    void setOffStateTrigger(TOnOffStateTrigger trigger) { m_offStateTrigger = trigger; }
    TOnOffStateTrigger onStateTrigger() const { return m_onStateTrigger; }
    void setOnStateTrigger(TOnOffStateTrigger trigger) { m_onStateTrigger = trigger; }
    int onValue() const { return m_onValue; }
    void setOnValue(int value);
    int offValue() const { return m_offValue; }
    void setOffValue(int value);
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

protected:
    bool event(QEvent *event) override;
    // The whole face answers the pointer, whatever bevel the style reports.
    bool hitButton(const QPoint &pos) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paint(QPainter *painter) override;
    void paramUpdate() override;

private:
    StateButtonFace m_face{this};
    TOnOffStateTrigger m_offStateTrigger = buttonRelease;
    TOnOffStateTrigger m_onStateTrigger = buttonRelease;
    int m_onValue = 1;
    int m_offValue = 0;
};
