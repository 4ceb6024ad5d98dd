#pragma once

class QPaintDevice;
class QTextDocument;

// Texts on slides are sized in slide units: a point is one unit of the 1600 x 1200 slide space.
// A document laid out through this device measures the same whatever it is later painted on
// (screen, image or printer); the painter's transform does the scaling.
class TGSlideTextLayout
{
public:
    // A 72 dots-per-inch device for text layout only (never painted on).
    static QPaintDevice *paintDevice();
    // Lays the document out in slide units, without the default margin around the text, and
    // superscripts and subscripts at the size the text holds for them.
    static void prepareDocument(QTextDocument *document);
    // Whether preparing the document changes any of its character formats: it holds
    // superscripts or subscripts.
    static bool changesFormatsOf(const QTextDocument &document);
};
