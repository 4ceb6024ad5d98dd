// Loading a 200-object Slide element into a slide and writing it back. The objects are of a
// plain rectangular kind made for this program, which reads and writes the common children
// (Position, Size, Color, FillColor, Shadow, Rotation, StyleModified), so the figures show the
// slide's own work: dispatch by Type, fresh IDs, the look's parts and the object elements.
#include "Slidework/objects/TGScreenObject.h"
#include "Slidework/slide/TGSlide.h"
#include "Toolbelt/TGColorExtensions.h"
#include "Toolbelt/TGFoundationExtensions.h"
#include "Toolbelt/TGXMLElement.h"

#include <QGuiApplication>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

namespace {

// Also the factor that turns iterations into objects in the two loading benchmarks, so the
// objects-per-second figures follow when it changes.
constexpr int kObjects = 200;

// The reader and the writer below must agree on child names and attributes, because the benchmarks
// load what this class wrote. The Type it writes must also equal the name it is registered under.
class BenchShape : public TGScreenObject
{
public:
    bool setScreenObjectDataForXMLElement(const TGXMLElement &element) override
    {
        TGScreenObject::setScreenObjectDataForXMLElement(element);
        const auto position
            = element.attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Position"), false);
        const auto size = element.attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Size"), false);
        // Position and Size are optional: when one is missing, the object keeps the origin or size
        // it had.
        if (position)
            setOrigin(QPointF(Toolbelt::floatForKey(*position, QStringLiteral("X")),
                Toolbelt::floatForKey(*position, QStringLiteral("Y"))));
        if (size)
            setSize(QSizeF(Toolbelt::floatForKey(*size, QStringLiteral("Width")),
                Toolbelt::floatForKey(*size, QStringLiteral("Height"))));
        setColor(Toolbelt::colorForARGBHexString(
            element.stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Color"), false)));
        setFillColor(Toolbelt::colorForARGBHexString(
            element.stringValueOfFirstChildElementNamedRecursiveSearch(QStringLiteral("FillColor"), false)));
        setShadowForAttributes(
            element.attributesOfFirstChildElementNamedRecursiveSearch(QStringLiteral("Shadow"), false));
        return true;
    }

    // Starts from the base class's element and adds the children that the reader above looks for.
    std::unique_ptr<TGXMLElement> screenObjectXMLElement() const override
    {
        std::unique_ptr<TGXMLElement> element = TGScreenObject::screenObjectXMLElement();
        element->setAttributeWithStringValue(QStringLiteral("Type"), QStringLiteral("BenchShape"));
        // int() cuts off fractions, so an x of 12.9 would be written as 12. The frames made in
        // makeSlideElement are whole numbers and lose nothing.
        element->createAndAddChildNamedWithAttributes(QStringLiteral("Position"),
            { { QStringLiteral("X"), QString::number(int(origin().x())) },
                { QStringLiteral("Y"), QString::number(int(origin().y())) } });
        element->createAndAddChildNamedWithAttributes(QStringLiteral("Size"),
            { { QStringLiteral("Width"), QString::number(int(width())) },
                { QStringLiteral("Height"), QString::number(int(height())) } });
        element->createAndAddChildNamedWithStringValue(QStringLiteral("Color"), Toolbelt::ARGBHexString(color()));
        element->createAndAddChildNamedWithStringValue(
            QStringLiteral("FillColor"), Toolbelt::ARGBHexString(fillColor()));
        element->appendChild(shadowXMLElement());
        return element;
    }

    // Gives the caller ownership of a new shape, or null when the reader reports failure.
    static std::unique_ptr<BenchShape> instanceForXMLElement(const TGXMLElement &element)
    {
        auto shape = std::make_unique<BenchShape>();
        if (!shape->setScreenObjectDataForXMLElement(element))
            return nullptr;
        return shape;
    }
};

// The initialiser runs before main's body, so the kind is known before the first slide is loaded.
// The variable exists only to make that call happen.
const bool s_registered = TGSlide::registerScreenObjectKind<BenchShape>(QStringLiteral("BenchShape"));

// Builds a slide of random shapes and returns its element; the slide itself is gone when the
// function returns.
std::unique_ptr<TGXMLElement> makeSlideElement()
{
    // The fixed seed gives the same sequence of numbers at each call, so the three benchmarks work
    // on the same objects and their figures can be compared.
    QRandomGenerator random(42);
    TGSlide slide;
    slide.setSlideType(TGSlide::QuestionSlideType);
    slide.setThumbnailID(QStringLiteral("5D0C8E0A-8F5E-4C47-9E0B-3C3A2B0F6E11"));
    for (int i = 0; i < kObjects; ++i) {
        std::unique_ptr<TGScreenObject> shape = std::make_unique<BenchShape>();
        // bounded leaves out its upper end: x runs from 0 to 1599 and the width from 0 to 799, so
        // an object may have no width or height.
        shape->setFrame(QRectF(random.bounded(1600), random.bounded(1200), random.bounded(800), random.bounded(600)));
        // fromRgb ignores the alpha bits and gives an opaque colour, while fromRgba on the next
        // line keeps them, so fills come out more or less transparent.
        shape->setColor(QColor::fromRgb(random.generate()));
        shape->setFillColor(QColor::fromRgba(random.generate()));
        // Gives 67 of the 200 objects a shadow (i = 0, 3, up to 198).
        if (i % 3 == 0)
            shape->setShadow(TGShadow(QSizeF(3, -3), 4, QColor(0, 0, 0, 90)));
        shape->setAngleOfRotation(random.bounded(360));
        // A refused object stays in shape, and is offered again under a new ID until the slide
        // takes it.
        while (!slide.addObject(shape))
            shape->setScreenObjectID(slide.uniqueScreenObjectID());
    }
    return slide.slideElement();
}

// The element is made once, outside the loop. Each iteration loads it into a new slide, so the
// time includes making and destroying that slide.
void BM_LoadSlideElement(benchmark::State &state)
{
    const std::unique_ptr<TGXMLElement> element = makeSlideElement();
    for (auto _ : state) {
        TGSlide slide;
        slide.implementSlideElement(element.get());
        // Using the count keeps the compiler from dropping the load as work without a result.
        benchmark::DoNotOptimize(slide.count());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_LoadSlideElement)->Unit(benchmark::kMicrosecond);

// Does the same load as BM_LoadSlideElement and then writes the slide back, so the difference
// between the two figures is roughly the cost of writing.
void BM_LoadAndWriteBackSlideElement(benchmark::State &state)
{
    const std::unique_ptr<TGXMLElement> element = makeSlideElement();
    for (auto _ : state) {
        TGSlide slide;
        slide.implementSlideElement(element.get());
        std::unique_ptr<TGXMLElement> written = slide.slideElement();
        benchmark::DoNotOptimize(written.get());
    }
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_LoadAndWriteBackSlideElement)->Unit(benchmark::kMicrosecond);

// The slide is loaded once before the loop, so the figure covers building the element tree and
// turning it into text, but no loading.
void BM_WriteSlideElementAsText(benchmark::State &state)
{
    const std::unique_ptr<TGXMLElement> element = makeSlideElement();
    TGSlide slide;
    slide.implementSlideElement(element.get());
    for (auto _ : state) {
        // The element is a temporary, freed within the measured time; the text is held in its own
        // string.
        const QString text = slide.slideElement()->XMLString();
        benchmark::DoNotOptimize(text.size());
    }
}
BENCHMARK(BM_WriteSlideElementAsText)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    // The look's colours and fonts need a GUI application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    // Only quiets the warning about an unused variable; the registration has already happened by
    // now.
    Q_UNUSED(s_registered);
    benchmark::Initialize(&argc, argv);
    // An argument that the benchmark library does not know ends the program before anything is
    // measured.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
