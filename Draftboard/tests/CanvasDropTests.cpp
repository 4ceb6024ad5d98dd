// Drops onto the content view: colours onto the object under the point or the background, files
// and picture data into the media library, placeholders filled, media-browser thumbnails, and
// drops of which nothing is taken.
#include "CanvasEditFixture.h"

#include "Draftboard/canvas/CanvasDrops.h"
#include "Slidework/media/TGMedia.h"
#include "Slidework/objects/TGTemplateObject.h"
#include "Slidework/slide/TGContentView.h"
#include "Slidework/slide/TGSlideLayerController.h"
#include "Slidework/slide/TGSlideLayersDataSource.h"
#include "Testkit/TGLoopbackTLS.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// An HTTPS server on the loopback interface with a certificate made at test time: "/slow" never
// answers, every other path answers its body from the table (404 when it has none).
class LoopbackMediaServer : public QObject
{
public:
    // Leaves the server closed when no certificate could be made; the test sees that through
    // isListening() and stops there.
    explicit LoopbackMediaServer(QMap<QByteArray, QByteArray> bodies)
        : m_bodies(std::move(bodies))
    {
        m_certificate = Testkit::configureLoopbackTLS(m_server, m_folder);
        if (m_certificate.isNull())
            return;
        // QSslServer queues a connection after its TLS handshake, and this signal announces the
        // queued socket. The loop empties the queue, as several connections may be waiting.
        connect(&m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
        // Without a port number the system picks a free one, so test runs at the same time do not
        // collide. url() reads it back.
        m_server.listen(QHostAddress::LocalHost);
    }
    bool isListening() const { return m_server.isListening(); }
    QSslCertificate certificate() const { return m_certificate; }
    // The scheme is left to the caller, so the same port can also be named with plain HTTP. The
    // path must start with a slash, since nothing is put between it and the port.
    QUrl url(const QString &scheme, const QString &path) const
    {
        return QUrl(QStringLiteral("%1://localhost:%2%3").arg(scheme).arg(m_server.serverPort()).arg(path));
    }

private:
    void serve(QTcpSocket *socket)
    {
        // A request may arrive in several pieces. The buffer is shared so that it outlives this
        // function and collects them across calls of the handler.
        auto head = std::make_shared<QByteArray>();
        auto answer = [this, socket, head] {
            head->append(socket->readAll());
            // The empty line ends the request head. Until it has come, the handler waits for more
            // data.
            if (!head->contains("\r\n\r\n"))
                return;
            // The second word of the request line: "GET /sky.png HTTP/1.1" gives "/sky.png". If
            // there is no second word, value() gives an empty path, which is answered like any
            // other path that is not in the table.
            const QByteArray path = head->split(' ').value(1);
            // The connection stays open without an answer, so the fetch can end only by the
            // client's own time-out.
            if (path == "/slow")
                return;
            // Asked separately because value() gives an empty body for a missing path too, which
            // would look like a known path with nothing in it.
            const bool known = m_bodies.contains(path);
            const QByteArray body = m_bodies.value(path);
            socket->write("HTTP/1.1 " + QByteArray(known ? "200 OK" : "404 Not Found")
                + "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
            // Closes after the written bytes have been sent, so the answer is not cut short.
            socket->disconnectFromHost();
        };
        connect(socket, &QIODevice::readyRead, socket, answer);
        // The socket frees itself when the connection ends, and its handler and buffer go with it.
        connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
    }

    // Declared before the server, so it is destroyed after it and the folder is still there while
    // the server shuts down.
    QTemporaryDir m_folder;
    QSslServer m_server;
    QSslCertificate m_certificate;
    QMap<QByteArray, QByteArray> m_bodies;
};

// Hands mime data to the editor, mostly by a direct call and once through real Qt drag events, and
// checks what lands on the slide and in the undo history. The colour target, the media browser's
// items, the extra certificates and the download limits are global settings of CanvasDrops that
// the tests replace. Online items arrive after the drop has returned, so their test must run the
// event loop before looking at the slide.
class CanvasDropTest : public CanvasEditFixture
{
protected:
    // The look-ups installed by the tests refer to their local variables. They must be removed
    // before another test can call them, and the other global settings go back to their defaults
    // with them.
    void TearDown() override
    {
        CanvasDrops::setColorTargetLookup({});
        CanvasDrops::setMediaItemsLookup({});
        CanvasDrops::setAdditionalCACertificates({});
        CanvasDrops::setDownloadLimits({});
        CanvasEditFixture::TearDown();
    }
    // Writes a picture of one colour; QImage takes the format from the suffix of the name, so
    // "two.jpg" becomes a JPEG file.
    QString pictureFile(const QString &name, const QSize &size = QSize(80, 60))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        const QString path = m_folder.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // The picture as bytes in memory, the way another application would offer it. Saving fails,
    // and is reported here, when Qt has no writer for the format.
    static QByteArray encoded(const char *format)
    {
        QImage image(32, 32, QImage::Format_RGB32);
        image.fill(Qt::magenta);
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, format));
        return data;
    }
    // True when the editor took something from the data. For online media this comes before the
    // download has finished.
    bool drop(QMimeData &mimeData, const QPointF &point)
    {
        return editor().acceptDropAtPointInView(&mimeData, point, nullptr);
    }
    // The topmost object, or null when that is not a media object, as when a drop added nothing
    // and the line is still on top. The slide must not be empty.
    TGMedia *lastMedia() { return dynamic_cast<TGMedia *>(slideController().clientSlide()->contents().last()); }

    QTemporaryDir m_folder;
};

} // namespace

TEST_F(CanvasDropTest, AColourSetsTheTargetOfTheObjectUnderThePointOrTheBackground)
{
    // Differs from the fixture's black outline and red fill, so finding it afterwards proves that
    // the drop set it.
    const QColor dropped(0x20, 0x40, 0x60);
    const struct
    {
        const char *name;
        QPointF point;
        SlideEditor::ColorTarget target;
        // In each row one of the three flags is true. The other two make sure that the drop did
        // not colour anything else.
        bool lineColor;
        bool fillColor;
        bool background;
        QString actionName;
    } rows[] = {
        { "line colour of the rectangle", QPointF(300, 250), SlideEditor::ColorTarget::LineColor, true, false, false,
            QStringLiteral("Color") },
        { "fill of the rectangle", QPointF(300, 250), SlideEditor::ColorTarget::FillColor, false, true, false,
            QStringLiteral("Color") },
        { "empty canvas", QPointF(1500, 50), SlideEditor::ColorTarget::FillColor, false, false, true,
            QStringLiteral("Background Color") },
    };
    for (const auto &row : rows) {
        resetSharedState();
        openSlideWithThreeObjects();
        // The look-up refers to the row, which lives as long as the drop below; the next row
        // installs its own.
        CanvasDrops::setColorTargetLookup([&row] { return row.target; });
        // The rectangle reaches from (100, 100) to (500, 400), so (300, 250) is its centre. The
        // point (1500, 50) lies above the origins of all three objects.
        const TGScreenObject *rectangle = slideController().clientSlide()->objectAtIndex(0);
        QMimeData mimeData;
        mimeData.setColorData(dropped);
        EXPECT_TRUE(drop(mimeData, row.point)) << row.name;
        EXPECT_EQ(rectangle->color() == dropped, row.lineColor) << row.name;
        EXPECT_EQ(rectangle->fillColor() == dropped, row.fillColor) << row.name;
        EXPECT_EQ(slideController().clientSlide()->slideDataSource()->backgroundColor() == dropped, row.background)
            << row.name;
        EXPECT_TRUE(slideController().slideHasBeenModified()) << row.name;
        EXPECT_EQ(undo().undoActionName(), row.actionName) << row.name;
    }
}

TEST_F(CanvasDropTest, DroppedFilesGoIntoTheMediaLibraryAndOnlySkippedFilesAreARefusal)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    const QString text = m_folder.filePath(QStringLiteral("notes.txt"));
    // Creates an empty file; the temporary QFile closes it again at the end of the statement.
    QFile(text).open(QIODevice::WriteOnly);

    QMimeData skipped;
    // A text file and a web address given as a dropped file: neither is taken, so the drop as a
    // whole is refused and must leave no trace.
    skipped.setUrls({ QUrl::fromLocalFile(text), QUrl(QStringLiteral("https://example.org/a.png")) });
    const QString before = slideXML();
    EXPECT_FALSE(drop(skipped, QPointF(800, 600)));
    EXPECT_EQ(slideXML(), before);
    EXPECT_FALSE(slideController().slideHasBeenModified());
    EXPECT_FALSE(undo().canUndo());

    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(text), QUrl::fromLocalFile(pictureFile(QStringLiteral("one.png"))),
        QUrl::fromLocalFile(pictureFile(QStringLiteral("two.jpg"))) });
    EXPECT_TRUE(drop(files, QPointF(800, 600)));
    // The text file is skipped without spoiling the rest, and the two pictures make 3 + 2 = 5.
    ASSERT_EQ(slide.count(), 5);
    const TGMedia *image = lastMedia();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->frame().center(), QPointF(800, 600)) << "centred on the drop point";
    // The files are added in the order of the list, so the second picture is on top.
    EXPECT_EQ(image->pathExtension(), QStringLiteral("jpg"));
    EXPECT_TRUE(QFileInfo::exists(image->filePath()));
    EXPECT_TRUE(slideController().slideHasBeenModified());
    EXPECT_EQ(undo().undoMenuItemTitle(), QStringLiteral("Undo Media"));
    undo().undo();
    EXPECT_EQ(slideXML(), before) << "one entry for the whole drop";
}

TEST_F(CanvasDropTest, PictureDataIsStoredUnderItsOwnFormat)
{
    // A null format stands for a picture handed over as a QImage, and a null extension for data
    // that must be refused.
    const struct
    {
        const char *name;
        QString format;
        QByteArray data;
        QString extension;
    } rows[] = {
        { "TIFF", QStringLiteral("image/tiff"), encoded("TIFF"), QStringLiteral("tiff") },
        { "PNG", QStringLiteral("image/png"), encoded("PNG"), QStringLiteral("png") },
        { "JPEG", QStringLiteral("image/jpeg"), encoded("JPG"), QStringLiteral("jpg") },
        { "a picture Qt decoded", QString(), QByteArray(), QStringLiteral("png") },
        { "bytes that are no picture", QStringLiteral("image/png"), QByteArray("not a picture"), QString() },
    };
    for (const auto &row : rows) {
        resetSharedState();
        openSlideWithThreeObjects();
        QMimeData mimeData;
        if (row.format.isNull()) {
            QImage image(20, 20, QImage::Format_ARGB32);
            image.fill(Qt::cyan);
            // There are no encoded bytes to keep in this case, so the editor has to choose a
            // format, and PNG is expected.
            mimeData.setImageData(image);
        } else {
            mimeData.setData(row.format, row.data);
        }
        const bool taken = drop(mimeData, QPointF(400, 400));
        EXPECT_EQ(taken, !row.extension.isNull()) << row.name;
        // Nothing was added, so the topmost object is still the fixture's line and there is no
        // picture to look at.
        if (!taken)
            continue;
        const TGMedia *image = lastMedia();
        ASSERT_TRUE(image) << row.name;
        EXPECT_EQ(image->pathExtension(), row.extension) << row.name;
        // The name on disk must agree with what the object reports. JPEG data ends in "jpg", not
        // "jpeg".
        EXPECT_EQ(QFileInfo(image->filePath()).suffix(), row.extension) << row.name;
        EXPECT_EQ(undo().undoActionName(), QStringLiteral("Image")) << row.name;
    }
}

TEST_F(CanvasDropTest, PictureDataDroppedOnTheContentViewReachesTheEditor)
{
    openSlideWithThreeObjects();
    // The other tests call the editor directly. This one goes through the view, to cover the path
    // from a Qt event to the editor.
    TGContentView *view = slideController().slideLayerController()->contentView();
    ASSERT_TRUE(view);
    QMimeData mimeData;
    mimeData.setData(QStringLiteral("image/tiff"), encoded("TIFF"));
    // As a drag arrives: it enters the view, then drops.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers before it returns, so whether the event was accepted can be read right
    // after it.
    QCoreApplication::sendEvent(view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent event(QPointF(10, 10), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
    EXPECT_TRUE(event.isAccepted());
    // Stops the test when nothing was added, because lastMedia() would then give null and the next
    // line uses it unchecked.
    ASSERT_EQ(slideController().clientSlide()->count(), 4);
    EXPECT_EQ(lastMedia()->pathExtension(), QStringLiteral("tiff"));
}

TEST_F(CanvasDropTest, APictureDroppedOnAPlaceholderFillsItAndUndoPutsThePlaceholderBack)
{
    openSlideWithThreeObjects();
    TGSlide &slide = *slideController().clientSlide();
    auto placeholder = std::make_unique<TGTemplateObject>();
    // The placeholder covers x from 1000 to 1400 and y from 100 to 400, so the drop at (1200, 250)
    // hits its centre.
    placeholder->setFrame(QRectF(1000, 100, 400, 300));
    const quint64 placeholderID = slide.uniqueScreenObjectID();
    placeholder->setScreenObjectID(placeholderID);
    // addObject() takes a reference to a pointer of the base type, so the placeholder has to be
    // moved into such a variable first.
    std::unique_ptr<TGScreenObject> held = std::move(placeholder);
    ASSERT_TRUE(slide.addObject(held));
    // Taken with the placeholder already in place. It was added past the editor, so there is no
    // undo entry for it, and the first undo belongs to the drop.
    const QString before = slideXML();

    QMimeData files;
    files.setUrls({ QUrl::fromLocalFile(pictureFile(QStringLiteral("wide.png"), QSize(200, 50))) });
    EXPECT_TRUE(drop(files, QPointF(1200, 250)));
    EXPECT_EQ(slide.count(), 4) << "filled, not added";
    // The picture takes over the placeholder's ID, which is how it can be found here.
    TGScreenObject *filled = slide.objectForID(placeholderID);
    ASSERT_TRUE(filled);
    EXPECT_FALSE(filled->isGraphicTemplate());
    EXPECT_TRUE(QRectF(1000, 100, 400, 300).contains(filled->frame()));
    // The 200 by 50 picture could grow 400 / 200 = 2 times in width and 300 / 50 = 6 times in
    // height. The smaller factor counts, which gives 400 by 100.
    EXPECT_DOUBLE_EQ(filled->width(), 400.0) << "fitted with its proportions";
    const QString after = slideXML();

    undo().undo();
    EXPECT_EQ(slideXML(), before);
    // Looked up again because undo puts another object under this ID; the pointer from before the
    // undo must not be used any more.
    ASSERT_TRUE(slide.objectForID(placeholderID));
    EXPECT_TRUE(slide.objectForID(placeholderID)->isGraphicTemplate());
    undo().redo();
    EXPECT_EQ(slideXML(), after);
}

TEST_F(CanvasDropTest, MediaBrowserThumbnailsAddTheirItemsAndUnsafeNamesAreSkipped)
{
    const QString activityID = openSlideWithThreeObjects();
    // A local item names a file that is already in the activity's media library, so the picture is
    // stored there first.
    const QString stored
        = TGMediaManager::addImageWithPathForActivityID(pictureFile(QStringLiteral("m.png")), activityID);
    ASSERT_FALSE(stored.isNull());
    // Plays the part of the media browser: index 0 is the stored picture, index 1 has a name that
    // climbs out of the media folder, and other indexes give nothing.
    CanvasDrops::setMediaItemsLookup([&](bool local, const QList<int> &indexes) {
        QList<CanvasDrops::MediaItem> items;
        for (const int index : indexes) {
            if (local && index == 0)
                items.append({ QFileInfo(stored).fileName(), QUrl(), QString(), QStringLiteral("Leaf") });
            else if (local && index == 1)
                items.append({ QStringLiteral("../../etc/passwd"), QUrl(), QString(), QStringLiteral("Bad") });
        }
        return items;
    });
    QMimeData bad;
    bad.setData(
        CanvasDrops::TGMediaThumbnailPboardType, CanvasDrops::mediaThumbnailData({ 1 }, QStringLiteral("local")));
    EXPECT_FALSE(drop(bad, QPointF(500, 500)));
    QMimeData garbled;
    // Valid JSON, but with a string where the list of indexes belongs.
    garbled.setData(CanvasDrops::TGMediaThumbnailPboardType, QByteArray("{\"indexes\": \"x\"}"));
    EXPECT_FALSE(drop(garbled, QPointF(500, 500)));
    // Checked after both refused drops, so neither may have added an object.
    EXPECT_EQ(slideController().clientSlide()->count(), 3);

    QMimeData good;
    good.setData(
        CanvasDrops::TGMediaThumbnailPboardType, CanvasDrops::mediaThumbnailData({ 0 }, QStringLiteral("local")));
    EXPECT_TRUE(drop(good, QPointF(500, 500)));
    ASSERT_EQ(slideController().clientSlide()->count(), 4);
    EXPECT_EQ(lastMedia()->title(), QStringLiteral("Leaf"));
    EXPECT_EQ(undo().undoActionName(), QStringLiteral("Image"));

    // Nothing of a form the view takes.
    QMimeData plain;
    plain.setText(QStringLiteral("words"));
    EXPECT_FALSE(drop(plain, QPointF(500, 500)));
}

TEST_F(CanvasDropTest, OnlineMediaComeOnlyOverHTTPSWithinTheTimeAndSizeLimits)
{
    const QByteArray picture = encoded("PNG");
    // The second body is 64 KiB against a limit of 16 KiB set below. The real picture has 32 by 32
    // pixels and stays well under it.
    LoopbackMediaServer server({ { "/sky.png", picture }, { "/huge.png", QByteArray(64 * 1024, 'x') },
        { "/text.png", QByteArray("not a picture") } });
    ASSERT_TRUE(server.isListening());
    // The certificate was made for this test and no known authority vouches for it, so without
    // this even the good download would fail.
    CanvasDrops::setAdditionalCACertificates({ server.certificate() });
    CanvasDrops::setDownloadLimits({ 1500, 16 * 1024 });
    // The rows further down refer to these items by position. The first two differ in the scheme
    // and the title, so a different outcome comes from the missing encryption.
    const QList<CanvasDrops::MediaItem> online {
        { QStringLiteral("sky.png"), server.url(QStringLiteral("https"), QStringLiteral("/sky.png")), QString(),
            QStringLiteral("Sky") },
        { QStringLiteral("sky.png"), server.url(QStringLiteral("http"), QStringLiteral("/sky.png")), QString(),
            QStringLiteral("Plain") },
        { QStringLiteral("huge.png"), server.url(QStringLiteral("https"), QStringLiteral("/huge.png")), QString(),
            QStringLiteral("Huge") },
        { QStringLiteral("slow.png"), server.url(QStringLiteral("https"), QStringLiteral("/slow")), QString(),
            QStringLiteral("Slow") },
        { QStringLiteral("text.png"), server.url(QStringLiteral("https"), QStringLiteral("/text.png")), QString(),
            QStringLiteral("Text") },
    };
    CanvasDrops::setMediaItemsLookup([&](bool local, const QList<int> &indexes) {
        QList<CanvasDrops::MediaItem> items;
        for (const int index : indexes) {
            // Answers only for online items and ignores an index beyond the list.
            if (!local && index < online.size())
                items.append(online.at(index));
        }
        return items;
    });
    const struct
    {
        const char *name;
        int index;
        // What the drop answers at once, while the next flag tells whether a picture is on the
        // slide in the end. The scheme is known at the drop; size, time-out and content show up
        // during the fetch, so those rows are taken and still add nothing.
        bool taken;
        bool arrives;
    } rows[] = {
        { "over HTTPS", 0, true, true },
        { "plain HTTP is refused at once", 1, false, false },
        { "past the size limit", 2, true, false },
        { "past the time-out", 3, true, false },
        { "bytes that are no picture", 4, true, false },
    };
    for (const auto &row : rows) {
        resetSharedState();
        openSlideWithThreeObjects();
        QMimeData mimeData;
        mimeData.setData(CanvasDrops::TGMediaThumbnailPboardType,
            CanvasDrops::mediaThumbnailData({ row.index }, QStringLiteral("online")));
        EXPECT_EQ(drop(mimeData, QPointF(800, 900)), row.taken) << row.name;
        // Waits by running the event loop, which both the download and the server in this same
        // thread need. A plain sleep would stall them both.
        EXPECT_TRUE(QTest::qWaitFor([] { return CanvasDrops::fetchesInProgress() == 0; }, 10000)) << row.name;
        const TGSlide &slide = *slideController().clientSlide();
        EXPECT_EQ(slide.count(), row.arrives ? 4 : 3) << row.name;
        // The count is tested again because a failed expectation does not stop the test, and
        // lastMedia() would be null if nothing had arrived.
        if (row.arrives && slide.count() == 4) {
            EXPECT_EQ(lastMedia()->title(), QStringLiteral("Sky"));
            // The picture arrives after the drop has returned and must still be centred on the
            // point where it was dropped.
            EXPECT_EQ(lastMedia()->frame().center(), QPointF(800, 900));
            EXPECT_EQ(undo().undoActionName(), QStringLiteral("Image"));
            EXPECT_TRUE(QFileInfo::exists(lastMedia()->filePath()));
        }
    }
}
