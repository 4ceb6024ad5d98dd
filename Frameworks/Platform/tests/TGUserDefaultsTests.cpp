/*
 * Checks that settings survive the way to a file and back with value and type intact, and how the
 * typed reads convert. The fixture points the storage directory at a temporary folder before a
 * test creates its defaults objects and resets it afterwards. Tests store values through one
 * object, synchronize, and read a copy of the file through a second object, so that a value held
 * in memory cannot pass for a stored one. Others start from a hand-written file or compare the
 * files of several applications.
 */
#include "Platform/TGUserDefaults.h"
#include "Testkit/TGTestSupport.h"

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Gives each test an empty storage folder. The directory setting is static, so TearDown must clear
// it; a null string brings back the usual location.
class TGUserDefaultsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test writes to the
        // user's own folder because the temporary one could not be made.
        ASSERT_TRUE(m_dir.isValid());
        TGUserDefaults::setStorageDirectory(m_dir.path());
    }
    void TearDown() override { TGUserDefaults::setStorageDirectory(QString()); }

    // Reads the file back from disk: a copy under another name gets a QSettings of its own.
    std::unique_ptr<TGUserDefaults> reopenFromDisk(TGUserDefaults &written)
    {
        // Values may still be in memory alone, so they are written out before the file is copied.
        EXPECT_TRUE(written.synchronize());
        const QString copy = m_dir.path() + QStringLiteral("/Copy.conf");
        // QFile::copy does not overwrite, so a copy left by an earlier call would make the next
        // one fail.
        QFile::remove(copy);
        EXPECT_TRUE(QFile::copy(written.filePath(), copy));
        return std::make_unique<TGUserDefaults>(QStringLiteral("Copy"));
    }

    // The application name must be the one later given to TGUserDefaults, since the file name is
    // built from it. The file is closed when this returns, so its contents are on disk before the
    // test reads them.
    void writeFile(const QString &applicationName, const QByteArray &contents)
    {
        QFile file(m_dir.path() + QLatin1Char('/') + applicationName + QStringLiteral(".conf"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }

    // The folder and the files in it are deleted together with the fixture object.
    QTemporaryDir m_dir;
};

// A type with no stored form, used to provoke a refusal. It can still be put in a QVariant.
struct Unstorable
{
    int value = 0;
};

} // namespace

TEST_F(TGUserDefaultsTest, PropertyListValuesComeBackWithTheirTypes)
{
    const QVariantList pens {
        QVariantMap { { QStringLiteral("Color"), QStringLiteral("FF0000FF") }, { QStringLiteral("DashStyle"), 2 },
            { QStringLiteral("LineWidth"), 3.0 } },
        QVariantMap { { QStringLiteral("Color"), QStringLiteral("8000FF00") }, { QStringLiteral("DashStyle"), 0 },
            { QStringLiteral("LineWidth"), 0.5 } },
    };
    // The rows lean on cases where a text format can go wrong: separators, padding, quotes, a
    // leading @, strings that look like numbers, the limits of 64-bit integers, bytes that are not
    // text, and empty containers.
    const struct
    {
        const char *key;
        QVariant value;
    } rows[] = {
        { "plain", QStringLiteral("Draftboard") },
        { "empty", QString(QLatin1String("")) },
        { "commas", QStringLiteral("a, b; c = d") },
        { "padded", QStringLiteral("  two spaces  ") },
        { "escapes", QStringLiteral("quote\" back\\slash\nnew line\ttab") },
        { "atSign", QStringLiteral("@[1]") },
        { "lookalikes", QVariantList { QStringLiteral("5"), QStringLiteral("true"), QStringLiteral("@x") } },
        { "unicode", QStringLiteral("Fläche \u2013 \u6C34") },
        { "integer", 42 },
        { "negative", -7 },
        { "large", qlonglong(std::numeric_limits<qint64>::max()) },
        { "unsignedLarge", QVariant::fromValue(quint64(std::numeric_limits<quint64>::max())) },
        { "boolean", true },
        { "real", 2.5 },
        { "integralReal", 2.0 },
        { "infinite", std::numeric_limits<double>::infinity() },
        { "data", QByteArray("\x00\x01\xFFzip", 6) },
        { "date", QDateTime(QDate(2011, 3, 14), QTime(15, 9, 26, 535), Qt::UTC) },
        { "presets", pens },
        { "nested",
            QVariantMap { { QStringLiteral("list"), QVariantList { 1, QVariantList { QStringLiteral("x"), false } } },
                { QStringLiteral("@data"), QStringLiteral("a key that looks like a tag") },
                { QStringLiteral("map"), QVariantMap {} } } },
        { "emptyList", QVariantList {} },
        { "withNull", QVariantList { QVariant(), 1 } },
        { "color", QColor(10, 20, 30, 40) },
    };

    TGUserDefaults defaults(QStringLiteral("Draftboard"));
    for (const auto &row : rows)
        ASSERT_TRUE(defaults.setObjectForKey(row.value, QString::fromLatin1(row.key))) << row.key;
    const auto reread = reopenFromDisk(defaults);

    // The writing object and the reread copy must agree, so a value is not changed by storing it
    // nor by loading it.
    for (const TGUserDefaults *source : { &defaults, reread.get() }) {
        for (const auto &row : rows) {
            const QVariant value = source->objectForKey(QString::fromLatin1(row.key));
            // QVariant compares by value, so the type name in the message helps when two values
            // look alike in print.
            EXPECT_EQ(value, row.value) << row.key << " came back as " << value.metaType().name();
        }
        // Equality across number types hides a double read back as an integer.
        EXPECT_EQ(source->objectForKey(QStringLiteral("integralReal")).metaType().id(), QMetaType::Double);
        // A boolean also compares equal to a number of the same value, so its type is checked
        // separately.
        EXPECT_EQ(source->objectForKey(QStringLiteral("boolean")).metaType().id(), QMetaType::Bool);
        // The first pen has a LineWidth of 3.0, a whole number nested in a map in a list, so the
        // type has to be kept at depth as well.
        EXPECT_EQ(source->arrayForKey(QStringLiteral("presets"))
                      .at(0)
                      .toMap()
                      .value(QStringLiteral("LineWidth"))
                      .metaType()
                      .id(),
            QMetaType::Double);
    }
}

TEST_F(TGUserDefaultsTest, TypedAccessorsConvertLikeUserDefaults)
{
    TGUserDefaults defaults(QStringLiteral("Archivist"));
    // Setup for the table below, one entry per kind of source value. The key "missing" is
    // deliberately left unset.
    defaults.setObjectForKey(QStringLiteral("12"), QStringLiteral("numberText"));
    defaults.setObjectForKey(QStringLiteral("YES"), QStringLiteral("yesText"));
    defaults.setObjectForKey(3.9, QStringLiteral("real"));
    defaults.setObjectForKey(-3.9, QStringLiteral("negativeReal"));
    defaults.setObjectForKey(true, QStringLiteral("flag"));
    defaults.setObjectForKey(QVariantList { 1 }, QStringLiteral("list"));

    // One row holds what the four typed reads give for the same key. "YES" is true as a boolean
    // but 0 as a number, 3.9 and -3.9 are cut toward zero to 3 and -3, and a list or a missing key
    // gives a null string, 0, false and 0.0.
    const struct
    {
        const char *key;
        QString string;
        qint64 integer;
        bool boolean;
        double real;
    } rows[] = {
        { "numberText", QStringLiteral("12"), 12, true, 12.0 },
        { "yesText", QStringLiteral("YES"), 0, true, 0.0 },
        { "real", QStringLiteral("3.9"), 3, true, 3.9 },
        { "negativeReal", QStringLiteral("-3.9"), -3, true, -3.9 },
        { "flag", QStringLiteral("1"), 1, true, 1.0 },
        { "list", QString(), 0, false, 0.0 },
        { "missing", QString(), 0, false, 0.0 },
    };
    for (const auto &row : rows) {
        const QString key = QString::fromLatin1(row.key);
        EXPECT_EQ(defaults.stringForKey(key), row.string) << row.key;
        // QString treats null and empty as equal, so a null result needs a check of its own.
        EXPECT_EQ(defaults.stringForKey(key).isNull(), row.string.isNull()) << row.key;
        EXPECT_EQ(defaults.integerForKey(key), row.integer) << row.key;
        EXPECT_EQ(defaults.boolForKey(key), row.boolean) << row.key;
        EXPECT_DOUBLE_EQ(defaults.doubleForKey(key), row.real) << row.key;
    }
    // Zero and false could be stored values; an invalid variant from objectForKey is what tells a
    // missing key from them.
    EXPECT_FALSE(defaults.objectForKey(QStringLiteral("missing")).isValid());
    // Container and data reads give nothing for a value of another kind.
    EXPECT_TRUE(defaults.dataForKey(QStringLiteral("numberText")).isNull());
    EXPECT_TRUE(defaults.arrayForKey(QStringLiteral("flag")).isEmpty());
    EXPECT_TRUE(defaults.dictionaryForKey(QStringLiteral("list")).isEmpty());
    // The counterpart to the empty results above: a read of the matching kind returns the list
    // unchanged.
    EXPECT_EQ(defaults.arrayForKey(QStringLiteral("list")), QVariantList { 1 });
}

TEST_F(TGUserDefaultsTest, RemovingAndRefusingValues)
{
    TGUserDefaults defaults(QStringLiteral("Scoreslip"));
    defaults.setObjectForKey(1, QStringLiteral("a"));
    defaults.setObjectForKey(2, QStringLiteral("b"));
    defaults.setObjectForKey(3, QStringLiteral("c"));
    // Puts the three values in the file first, so that the removals have to reach entries already
    // written.
    ASSERT_TRUE(defaults.synchronize());
    defaults.removeObjectForKey(QStringLiteral("a"));
    EXPECT_TRUE(defaults.setObjectForKey(QVariant(), QStringLiteral("b"))); // storing nothing removes
    const auto reread = reopenFromDisk(defaults);
    EXPECT_FALSE(reread->objectForKey(QStringLiteral("a")).isValid());
    EXPECT_FALSE(reread->objectForKey(QStringLiteral("b")).isValid());
    EXPECT_EQ(reread->integerForKey(QStringLiteral("c")), 3);

    // Capturing starts after the valid calls above, so that the count below covers just the
    // refusals.
    TGLogCapture log;
    defaults.setObjectForKey(3, QStringLiteral("kept"));
    // A null key is refused, whatever the value.
    EXPECT_FALSE(defaults.setObjectForKey(1, QString()));
    EXPECT_FALSE(defaults.setObjectForKey(QVariant::fromValue(Unstorable { 5 }), QStringLiteral("kept")));
    // The refusal looks inside containers: one element that cannot be stored rejects the whole
    // list.
    EXPECT_FALSE(
        defaults.setObjectForKey(QVariantList { QVariant::fromValue(Unstorable { 5 }) }, QStringLiteral("kept")));
    // A refused store leaves the earlier value in place and does not remove it.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("kept")), 3);
    // One message for each of the three refused calls.
    EXPECT_EQ(log.count(QStringLiteral("TGUserDefaults")), 3);
}

TEST_F(TGUserDefaultsTest, HandWrittenFilesAreReadSensibly)
{
    // QSettings reads the General section as keys without a prefix. A doubled @ at the start of a
    // value is its escape for a single one, and @ByteArray(...) is its own notation for bytes.
    writeFile(QStringLiteral("Edited"),
        "[General]\n"
        "count=5\n"
        "enabled=true\n"
        "name=Room 12\n"
        "broken=@@{oops\n"
        "blob=@ByteArray(xyz)\n");
    TGUserDefaults defaults(QStringLiteral("Edited"));
    // The file carries no type for this entry; the typed read turns the text 5 into a number.
    EXPECT_EQ(defaults.integerForKey(QStringLiteral("count")), 5);
    EXPECT_TRUE(defaults.boolForKey(QStringLiteral("enabled")));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("name")), QStringLiteral("Room 12"));
    EXPECT_EQ(defaults.stringForKey(QStringLiteral("broken")), QStringLiteral("@{oops")); // kept as text
    EXPECT_EQ(defaults.dataForKey(QStringLiteral("blob")), QByteArray("xyz"));
}

TEST_F(TGUserDefaultsTest, EachApplicationHasItsOwnFileWhereItIsPointed)
{
    TGUserDefaults draftboard(QStringLiteral("Draftboard"));
    TGUserDefaults archivist(QStringLiteral("Archivist"));
    EXPECT_EQ(draftboard.filePath(), m_dir.path() + QStringLiteral("/Draftboard.conf"));
    // Both applications use the same key with different values, so a shared file would show up as
    // one overwriting the other.
    draftboard.setObjectForKey(QStringLiteral("draft"), QStringLiteral("who"));
    archivist.setObjectForKey(QStringLiteral("archive"), QStringLiteral("who"));
    // Written to disk now because the standard defaults read this file further down.
    ASSERT_TRUE(draftboard.synchronize());
    ASSERT_TRUE(archivist.synchronize());
    EXPECT_TRUE(QFile::exists(m_dir.path() + QStringLiteral("/Draftboard.conf")));
    EXPECT_EQ(draftboard.stringForKey(QStringLiteral("who")), QStringLiteral("draft"));
    EXPECT_EQ(archivist.stringForKey(QStringLiteral("who")), QStringLiteral("archive"));

    // The standard defaults follow the running application and the storage directory.
    TGUserDefaults &standard = TGUserDefaults::standardUserDefaults();
    EXPECT_EQ(standard.applicationName(), QCoreApplication::applicationName());
    EXPECT_EQ(standard.filePath(),
        m_dir.path() + QLatin1Char('/') + QCoreApplication::applicationName() + QStringLiteral(".conf"));
    // The application name belongs to the whole process, so it is kept here and put back once the
    // switch has been tested.
    const QString testName = QCoreApplication::applicationName();
    QCoreApplication::setApplicationName(QStringLiteral("Draftboard"));
    // The object stays the same while the file behind it changes, so a reference taken earlier now
    // reads Draftboard.conf.
    EXPECT_EQ(&TGUserDefaults::standardUserDefaults(), &standard);
    EXPECT_EQ(standard.stringForKey(QStringLiteral("who")), QStringLiteral("draft"));
    QCoreApplication::setApplicationName(testName);

    // Without redirection the files live under the user's configuration folder.
    TGUserDefaults::setStorageDirectory(QString());
    TGUserDefaults unredirected(QStringLiteral("Draftboard"));
    EXPECT_EQ(unredirected.filePath(), tgTestHomeDirectory() + QStringLiteral("/.config/Tanager/Draftboard.conf"));
    // "draft" was written to the temporary folder, so the file in the home folder does not have
    // the key.
    EXPECT_FALSE(unredirected.objectForKey(QStringLiteral("who")).isValid());
    // The standard defaults follow the cleared directory too, this time under the restored
    // application name.
    EXPECT_EQ(TGUserDefaults::standardUserDefaults().filePath(),
        tgTestHomeDirectory() + QStringLiteral("/.config/Tanager/") + testName + QStringLiteral(".conf"));
}
