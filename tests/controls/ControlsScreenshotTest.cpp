// Renders each control of the kit into the build folder (screenshots/
// controls/*.png) and compares each picture with its reference
// (tests/controls/reference/).
#include "controls/CFrame.h"
#include "controls/CLineEdit.h"
#include "controls/COnOffButton.h"
#include "controls/CRadioButton.h"
#include "controls/CSpinButton.h"
#include "controls/CText.h"
#include "controls/CTextSlider.h"
#include "controls/FlashFrame.h"
#include "controls/FormHelpers.h"
#include "controls/SkinFonts.h"
#include "controls/SkinResources.h"
#include "tests/controls/ControlsFixture.h"
#include "tests/support/ScreenshotCheck.h"

#include <QFile>
#include <QLinearGradient>
#include <QTest>

using namespace ControlsTesting;

namespace {

// A panel with a dark gradient, like the skin's page backgrounds.
QPixmap panelImage(const QSize &size)
{
    // The pixmap starts uninitialised. The gradient below covers all of image.rect(), so no
    // separate fill is needed first.
    QPixmap image(size);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, size.height());
    gradient.setColorAt(0, QColor(58, 62, 70));
    gradient.setColorAt(1, QColor(24, 26, 30));
    painter.fillRect(image.rect(), gradient);
    painter.setPen(QColor(90, 96, 108));
    painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
    return image;
}

// A button sheet: rows normal, on (lit), pressed, each a rounded key.
QPixmap keySheet(const QSize &cell, int rows, const QString &label)
{
    // The cells are stacked downwards without a gap, so a 51 by 15 cell with two rows makes a 51
    // by 30 sheet.
    QPixmap image(cell.width(), cell.height() * rows);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Indexed by row, so a sheet can have at most three rows; a two-row sheet leaves the pressed
    // face out.
    const QColor faces[] = {QColor(70, 74, 82), QColor(230, 120, 30), QColor(150, 80, 20)};
    for (int r = 0; r < rows; ++r) {
        const QRect face(1, r * cell.height() + 1, cell.width() - 2, cell.height() - 2);
        painter.setBrush(faces[r]);
        painter.setPen(QColor(20, 20, 20));
        painter.drawRoundedRect(face, 3, 3);
        // Text is drawn with the pen too, so the dark outline colour has to be replaced before the
        // label.
        painter.setPen(Qt::white);
        painter.drawText(face, Qt::AlignCenter, label);
    }
    return image;
}

// Compares the widget, children included, with the reference of the same name. The expectation is
// not fatal, so after one mismatch the remaining pictures are still checked.
void save(QWidget *widget, const QString &name)
{
    EXPECT_TRUE(ScreenshotCheck::matchesReference(widget->grab().toImage(), name, QStringLiteral(QZ_SCREENSHOT_DIR),
                                                  QStringLiteral(QZ_REFERENCE_DIR)));
}

} // namespace

TEST(ControlsScreenshotTest, RendersEveryControlOnASkinnedPanel)
{
    CFrame window;
    window.resize(300, 120);
    window.setBackgroundPixmap(panelImage(window.size()));
    // Set on the window alone: child widgets inherit these colours unless they set their own.
    QPalette palette = window.palette();
    palette.setColor(QPalette::Text, QColor(150, 230, 255));
    palette.setColor(QPalette::WindowText, QColor(150, 230, 255));
    palette.setColor(QPalette::Base, QColor(10, 10, 12));
    window.setPalette(palette);

    auto *title = new CText(&window);
    title->setGeometry(10, 6, 200, 18);
    title->setText(QStringLiteral("Cutoff  CC"));

    auto *onOff = new COnOffButton(&window);
    onOff->setCheckable(true);
    onOff->setChecked(true);
    onOff->setHasDownImage(false);
    onOff->setCombinedImage(keySheet(QSize(51, 15), 2, QStringLiteral("OK")));
    onOff->setGeometry(10, 30, 51, 15);

    auto *cancel = new COnOffButton(&window);
    cancel->setHasDownImage(false);
    cancel->setCombinedImage(keySheet(QSize(51, 15), 2, QStringLiteral("Cancel")));
    cancel->setGeometry(66, 30, 51, 15);

    // Both radios have the window as parent, so only one can be on: the picture shows A checked
    // and B unchecked.
    auto *radioA = new CRadioButton(&window);
    radioA->setCombinedImage(keySheet(QSize(19, 18), 3, QStringLiteral("A")));
    radioA->setGeometry(10, 52, 19, 18);
    radioA->setChecked(true);
    auto *radioB = new CRadioButton(&window);
    radioB->setCombinedImage(keySheet(QSize(19, 18), 3, QStringLiteral("B")));
    radioB->setGeometry(32, 52, 19, 18);

    auto *slider = new CTextSlider(&window);
    slider->setRange(0, 127);
    slider->setValue(74);
    slider->setAlignment(Qt::AlignCenter);
    slider->setGeometry(130, 30, 40, 16);

    auto *spin = new CSpinButton(&window);
    spin->setCombinedImage(keySheet(QSize(19, 18), 3, QString()));
    spin->setGeometry(172, 29, 19, 18);

    auto *edit = new CLineEdit(&window);
    edit->setGeometry(130, 56, 100, 16);
    edit->setText(QStringLiteral("Lead Synth"));

    auto *panel = new CFrame(&window);
    panel->setGeometry(10, 80, 59, 22);
    QPixmap lcd(59, 22);
    lcd.fill(QColor(20, 60, 40));
    panel->setBackgroundPixmap(lcd);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // The area spans x 126 to 195 and y 26 to 49, which encloses both the slider and the spin
    // button. The outline removes itself after a short time, so the flash comes last, after the
    // wait for the window and just before the first picture.
    FlashFrame::flash(&window, QRect(126, 26, 70, 24));

    save(&window, QStringLiteral("kit"));
    // The x position in the name tells controls of one class apart: the two COnOffButtons get the
    // suffixes -10 and -66. Moving a control sideways therefore changes the name its reference is
    // looked up by.
    for (QWidget *w : std::initializer_list<QWidget *>{title, onOff, cancel, radioA, radioB, slider, spin, edit, panel})
        save(w, QString::fromLatin1(w->metaObject()->className()) + QLatin1Char('-') + QString::number(w->x()));
}

// The kit with the program's own skin: a page background with knob
// selectors, LCD panels, the CC number slider and its stepper, format radios
// and the overlay buttons, in the skin fonts.
TEST(ControlsScreenshotTest, RendersTheKitInTheProgramsSkin)
{
    // Has to come first, since the pictures below are looked up under :/images/. A missing picture
    // only gives a null pixmap, so one of them is tested before the page is built.
    ASSERT_TRUE(SkinResources::install());
    const auto image = [](const char *name) { return QPixmap(QStringLiteral(":/images/") + QLatin1String(name)); };
    ASSERT_FALSE(image("qz_bak_cntrolseting.png").isNull());

    CFrame page;
    page.resize(442, 378);
    page.setBackgroundPixmap(image("qz_bak_cntrolseting.png"));
    page.setFont(QFont(SkinFonts::smallFamily, 8));
    QPalette palette = page.palette();
    palette.setColor(QPalette::Text, QColor(40, 220, 255));
    palette.setColor(QPalette::WindowText, QColor(40, 220, 255));
    palette.setColor(QPalette::Base, QColor(8, 12, 16));
    page.setPalette(palette);

    // Radio buttons that share a parent form one exclusive group, as on the
    // template page: the knobs are one group, the two formats another.
    auto *knobs = new QWidget(&page);
    // Knob positions are relative to this container, whose width of 362 is three steps of 100 plus
    // one knob of 62. The LCDs sit on the page itself, so for k = 3 the LCD is at x 330 and its
    // knob at 28 + 300 = 328.
    knobs->setGeometry(28, 70, 362, 62);
    const char *const knobNames[] = {"Cutoff", "Reso", "Pan", "Level"};
    for (int k = 0; k < 4; ++k) {
        auto *lcd = new CFrame(&page);
        lcd->setGeometry(30 + k * 100, 40, 59, 22);
        lcd->setBackgroundPixmap(image("qz_lcd_panel.png"));
        auto *name = new CText(lcd);
        name->setGeometry(0, 0, 59, 22);
        name->setAlignment(Qt::AlignCenter);
        name->setText(QString::fromLatin1(knobNames[k]));

        auto *knob = new CRadioButton(knobs);
        knob->setGeometry(k * 100, 0, 62, 62);
        knob->setHasDownImage(false);
        knob->setRadioStateTrigger(CRadioButton::buttonPush);
        knob->setCombinedImage(image("qz_nsw_knob.png"));
        knob->setChecked(k == 1);
    }

    auto *ccNumber = new CTextSlider(&page);
    ccNumber->setGeometry(60, 160, 40, 19);
    ccNumber->setAlignment(Qt::AlignCenter);
    ccNumber->setRange(0, 127);
    ccNumber->setValue(74);
    auto *spin = new CSpinButton(&page);
    spin->setGeometry(102, 160, 19, 18);
    spin->setCombinedImage(image("qz_nsw_inc_dec_s.png"));

    auto *formats = new QWidget(&page);
    formats->setGeometry(160, 160, 59, 18);
    auto *plain = new CRadioButton(formats);
    plain->setGeometry(0, 0, 19, 18);
    plain->setCombinedImage(image("qz_tsw_radiobtn.png"));
    plain->setChecked(true);
    auto *signedFormat = new CRadioButton(formats);
    signedFormat->setGeometry(40, 0, 19, 18);
    signedFormat->setCombinedImage(image("qz_tsw_radiobtn.png"));

    auto *name = new CLineEdit(&page);
    name->setGeometry(60, 200, 160, 16);
    name->setText(QStringLiteral("Warm Pad"));

    auto *ok = new COnOffButton(&page);
    ok->setGeometry(280, 340, 51, 15);
    ok->setHasDownImage(false);
    ok->setCombinedImage(image("qz_nsw_ok.png"));
    auto *cancel = new COnOffButton(&page);
    cancel->setGeometry(340, 340, 51, 15);
    cancel->setHasDownImage(false);
    cancel->setCombinedImage(image("qz_nsw_cancel.png"));

    // Called once all controls exist, because it sets the font on the descendants it finds.
    applySkinFont(&page);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    // findChildren lists the knobs in the order they were created, so at(1) is Reso. If the
    // formats shared the knobs' group, checking plain would have cleared it.
    ASSERT_TRUE(knobs->findChildren<CRadioButton *>().at(1)->isChecked()) << "the picture shows Reso on";
    ASSERT_TRUE(plain->isChecked());
    save(&page, QStringLiteral("kit-skinned"));
}
