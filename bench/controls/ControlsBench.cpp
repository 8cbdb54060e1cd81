// The control kit's costs: a repaint through the paint cache (clean: one
// pixmap copy; dirty: the face drawn again first), and binding and moving a
// page's worth of memory-bound controls.
#include "bench/BenchMain.h"
#include "controls/CFrame.h"
#include "controls/CLineEdit.h"
#include "controls/COnOffButton.h"
#include "controls/CRadioButton.h"
#include "controls/CSpinButton.h"
#include "controls/CText.h"
#include "controls/CTextSlider.h"
#include "controls/FormHelpers.h"
#include "device/api/memAPI.h"
#include "device/binding/ControllerFactory.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPainter>

namespace {

QPixmap pageImage()
{
    QPixmap image(442, 378);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 0, image.height());
    gradient.setColorAt(0, QColor(58, 62, 70));
    gradient.setColorAt(1, QColor(24, 26, 30));
    painter.fillRect(image.rect(), gradient);
    return image;
}

// A page: its background and a text slider over it.
struct Page
{
    Page()
    {
        frame.resize(442, 378);
        frame.setBackgroundPixmap(pageImage());
        label = new CText(&frame);
        label->setGeometry(20, 20, 200, 20);
        label->setText(QStringLiteral("Cutoff  Resonance  Pan  Level"));
        frame.show();
        QCoreApplication::processEvents();
    }
    CFrame frame;
    CText *label;
};

void BM_RepaintCleanCache(benchmark::State &state)
{
    Page page;
    for (auto _ : state)
        page.frame.repaint();
}
BENCHMARK(BM_RepaintCleanCache);

void BM_RepaintDirtyCache(benchmark::State &state)
{
    Page page;
    for (auto _ : state) {
        page.frame.invalidate();
        page.frame.repaint();
    }
}
BENCHMARK(BM_RepaintDirtyCache);

// A template page's worth of bound controls, as the forms hold them: per
// knob a name editor, a CC slider, a remote slider, two format radios,
// a knob selector and an LCD preview of its value; per template its name,
// type and instrument, a template stepper and the bank's name.
struct Form
{
    explicit Form(int knobs = 8)
    {
        static const char *const names[] = {"cutoff", "resonance", "pan", "level",
                                            "assign1", "assign2", "assign3", "assign4"};
        for (int k = 0; k < knobs; ++k) {
            const QString knob = QString::fromLatin1(names[k % 8]);
            auto *panel = new QWidget(&window);
            add(new CLineEdit(panel), knob + QStringLiteral("/displayName"));
            add(new CTextSlider(panel), knob + QStringLiteral("/ccNumber"));
            add(new CTextSlider(panel), knob + QStringLiteral("/remoteNumber"));
            auto *plain = new CRadioButton(panel);
            plain->setOnValue(0);
            add(plain, knob + QStringLiteral("/displayFormat"));
            auto *signedFormat = new CRadioButton(panel);
            signedFormat->setOnValue(1);
            add(signedFormat, knob + QStringLiteral("/displayFormat"));
            auto *selector = new COnOffButton(&window);
            selector->setCheckable(true);
            add(selector, knob + QStringLiteral("/ccNumber"));
            auto *preview = new CTextSlider(&window); // the knob's value in the LCD preview
            add(preview, knob + QStringLiteral("/ccNumber"));
            add(new CText(panel), QString()); // a plain label among them
        }
        add(new CLineEdit(&window), QStringLiteral("templateName"));
        add(new CLineEdit(&window), QStringLiteral("vstiName"));
        add(new CRadioButton(&window), QStringLiteral("controlType"));
        add(new CSpinButton(&window), QStringLiteral("currentTemplateNumber"));
        add(new CLineEdit(&window), QStringLiteral("bankName"));
    }

    void add(QWidget *control, const QString &name)
    {
        if (auto *proxy = dynamic_cast<MemProxy *>(control)) {
            proxy->setNamedAddress(name);
            ++bound;
        }
    }

    CFrame window;
    int bound = 0;
};

void BM_BindForm(benchmark::State &state)
{
    memAPI api;
    for (auto _ : state) {
        state.PauseTiming();
        auto form = std::make_unique<Form>();
        ControllerFactory factory(&api);
        state.ResumeTiming();
        attachControllerFactory(&factory, &form->window);
        setBankIndexRecursive(&form->window, 0);
        state.PauseTiming();
        form.reset();
        state.ResumeTiming();
    }
    state.counters["controls"] = Form().bound;
}
BENCHMARK(BM_BindForm)->Unit(benchmark::kMicrosecond);

void BM_RetargetForm(benchmark::State &state)
{
    memAPI api;
    ControllerFactory factory(&api);
    Form form;
    attachControllerFactory(&factory, &form.window);
    int templ = 0;
    for (auto _ : state) {
        templ = (templ + 1) % 30;
        setTemplateIndexRecursive(&form.window, templ);
    }
    state.counters["controls"] = form.bound;
}
BENCHMARK(BM_RetargetForm)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    useOffscreenPlatformUnlessSet();
    QApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
