/*
 * Builds receipts with escPosReceipt and reads the bytes back with decodeEscPos, checking the
 * decoded lines, commands and pictures rather than the raw bytes. Helpers fill a standard sale,
 * choose print options and paper, and split decoded lines into cells with the column each ends at,
 * so tests can compare columns across lines. Every test except the dithering and decoder ones
 * first runs checkWellFormed, then checks one concern: order of texts, column alignment,
 * right-aligned totals, the large centred title, wrapping, character replacement, indents, logo
 * scaling and dithering, feed and cut, and odd inputs. The last test checks that the decoder
 * itself reports malformed byte streams.
 */
#include <QImage>
#include <QTest>

#include "EscPosDecoder.h"
#include "receipt/EscPosReceipt.h"

// The receipt as ESC/POS bytes, read back the way a GBK thermal printer would act on them.
class EscPosTest : public QObject {
    Q_OBJECT
private slots:
    void bothLayoutsPrintEveryTextInOrder_data();
    void bothLayoutsPrintEveryTextInOrder();
    void numberColumnsLineUpByDisplayWidth_data();
    void numberColumnsLineUpByDisplayWidth();
    void totalsStandAgainstTheRightEdge_data();
    void totalsStandAgainstTheRightEdge();
    void shopNameIsLargeAndCentred_data();
    void shopNameIsLargeAndCentred();
    void chineseModeComesBeforeDoubleByteText();
    void longNamesWrapBetweenCharacters_data();
    void longNamesWrapBetweenCharacters();
    void unprintableCharacters_data();
    void unprintableCharacters();
    void offsetAndMarginMoveTheText_data();
    void offsetAndMarginMoveTheText();
    void logoIsScaledIntoThePaper_data();
    void logoIsScaledIntoThePaper();
    void logoLeftOut_data();
    void logoLeftOut();
    void ditheringKeepsTheTone_data();
    void ditheringKeepsTheTone();
    void feedAndCutOnlyWhenAsked_data();
    void feedAndCutOnlyWhenAsked();
    void badInputsStillPrint_data();
    void badInputsStillPrint();
    void decoderNoticesMisprints_data();
    void decoderNoticesMisprints();
};

namespace {

// Both papers give 12 dots a column: 384 / 32 and 576 / 48.
constexpr int dotsPerColumn = 12;

// Width in millimetres, printable columns, and printable dots.
struct Paper {
    int mm;
    int columns;
    int dots;
};
const Paper narrow{58, 32, 384};
const Paper wide{80, 48, 576};

ReceiptLine line(const QString& name, const QString& quantity, const QString& price, const QString& amount) {
    return {name, quantity, price, amount};
}

// A one-line sale whose figures the other tests compare against; the note holds a CRLF break and
// the payment method has leading blanks the receipt must drop.
ReceiptContent sale(const QList<ReceiptLine>& lines = {line(QStringLiteral("打印机"), QStringLiteral("2"),
                                                            QStringLiteral("80.00"),
                                                            QStringLiteral("160.00"))}) {
    ReceiptContent c;
    c.shopName = QStringLiteral("科瓦内便利店");
    c.receiptNumber = QStringLiteral("0000000000002");
    c.time = QStringLiteral("2026-12-11  09:30:05");
    c.lines = lines;
    c.totalQuantity = QStringLiteral("2");
    c.totalAmount = QStringLiteral("160.00");
    c.discountedTotal = QStringLiteral("152.00");
    c.received = QStringLiteral("200.00");
    c.change = QStringLiteral("48.00");
    c.cashier = QStringLiteral("admin");
    c.paymentMethod = QStringLiteral("  现金");
    c.note = QStringLiteral("谢谢惠顾\r\n欢迎再来");
    return c;
}

// Offset and margin are in tenths of a millimetre (offsetAndMarginMoveTheText_data: 30 is 3 mm).
PrintOptions options(bool unitPrice = true, int printOffset = 0, int paperMargin = 0) {
    PrintOptions o;
    o.printUnitPrice = unitPrice;
    o.printOffset = printOffset;
    o.paperMargin = paperMargin;
    return o;
}

// Produces the raw bytes; print decodes the same bytes, so tests can check either.
QByteArray receiptBytes(const ReceiptContent& c, const PrintOptions& o = options(),
                        const Paper& paper = narrow, bool cut = true, const QImage& logo = {},
                        const LogoGeometry& geometry = {}) {
    EscPosOptions printer;
    printer.paperWidthMm = paper.mm;
    printer.cut = cut;
    return escPosReceipt(c, o, printer, logo, geometry);
}

EscPosDocument print(const ReceiptContent& c, const PrintOptions& o = options(), const Paper& paper = narrow,
                     bool cut = true, const QImage& logo = {}, const LogoGeometry& geometry = {}) {
    return decodeEscPos(receiptBytes(c, o, paper, cut, logo, geometry));
}

PrintOptions withLogo(PrintOptions o) {
    o.printLogo = true;
    return o;
}

QImage filled(QSize size, QColor colour, QImage::Format format = QImage::Format_RGB32) {
    QImage image(size, format);
    image.fill(colour);
    return image;
}

// A line's visible cells (runs without blanks) and the column each ends at.
struct Cell {
    QString text;
    int end;
};

// Column counts come from escPosColumns per character, so double-width characters advance two. For
// "名称  数量" the cells are 名称 ending at 4 and 数量 ending at 10.
QList<Cell> cells(const QString& text) {
    QList<Cell> found;
    int column = 0;
    QString run;
    for (const QChar ch : text) {
        if (ch == QLatin1Char(' ')) {
            if (!run.isEmpty()) found.append({run, column});
            run.clear();
        } else {
            run += ch;
        }
        // Blanks count towards the column too, so a cell's end is its true position on the line.
        column += escPosColumns(QStringView(&ch, 1));
    }
    if (!run.isEmpty()) found.append({run, column});
    return found;
}

int leadingBlanks(const QString& text) {
    int n = 0;
    while (n < text.size() && text[n] == QLatin1Char(' ')) ++n;
    return n;
}

bool isSeparator(const QString& text) {
    const QString t = text.trimmed();
    // Only a line made entirely of dashes after trimming counts; an empty or all-blank line does
    // not.
    return !t.isEmpty() && t.count(QLatin1Char('-')) == t.size();
}

// Every line within the paper, nothing a printer would misread, and the receipt ends cleanly.
void checkWellFormed(const EscPosDocument& doc, const Paper& paper) {
    // No decoder problems at all, and no line wider in dots than the paper.
    QCOMPARE(doc.problems, QStringList());
    for (const EscPosLine& l : doc.lineDetails)
        QVERIFY2(l.widthDots <= paper.dots, qPrintable(QStringLiteral("too wide: ") + l.text));
    // The payment line appears late on every receipt, so finding it shows the receipt was printed
    // to its end.
    QVERIFY(doc.lineWith(QStringLiteral("付款方式:")) >= 0);
}

// The lines of the document that are exactly `expected`, in that order (other lines may lie between).
void checkLinesInOrder(const EscPosDocument& doc, const QStringList& expected) {
    int at = 0;
    for (const QString& want : expected) {
        while (at < doc.lines.size() && doc.lines[at] != want) ++at;
        QVERIFY2(at < doc.lines.size(),
                 qPrintable(QStringLiteral("missing or out of order: [%1]").arg(want)));
        ++at;
    }
}

}  // namespace

// Lets these types serve as QTest data columns.
Q_DECLARE_METATYPE(Paper)
Q_DECLARE_METATYPE(LogoGeometry)
Q_DECLARE_METATYPE(ReceiptContent)

void EscPosTest::bothLayoutsPrintEveryTextInOrder_data() {
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<bool>("unitPrice");
    QTest::newRow("58 mm, unit price") << narrow << true;
    QTest::newRow("58 mm, no unit price") << narrow << false;
    QTest::newRow("80 mm, unit price") << wide << true;
    QTest::newRow("80 mm, no unit price") << wide << false;
}

void EscPosTest::bothLayoutsPrintEveryTextInOrder() {
    QFETCH(Paper, paper);
    QFETCH(bool, unitPrice);
    ReceiptContent c = sale({line(QStringLiteral("打印机"), QStringLiteral("2"), QStringLiteral("80.00"),
                                  QStringLiteral("160.00")),
                             line(QStringLiteral("USB cable"), QStringLiteral("10"), QStringLiteral("5.50"),
                                  QStringLiteral("55.00"))});
    // Two breaks in the middle give an empty line; the trailing break must not add one.
    c.note = QStringLiteral("谢谢惠顾\r\n\r\n欢迎再来\r\n");
    const EscPosDocument doc = print(c, options(unitPrice), paper);
    checkWellFormed(doc, paper);

    const QStringList order = {QStringLiteral("科瓦内便利店"),
                               QStringLiteral("单号：0000000000002"),
                               QStringLiteral("时间：2026-12-11  09:30:05"),
                               QStringLiteral("名称"),
                               QStringLiteral("打印机"),
                               QStringLiteral("USB cable"),
                               QStringLiteral("合计数量:"),
                               QStringLiteral("总额:"),
                               QStringLiteral("折后总额:"),
                               QStringLiteral("实收现金:"),
                               QStringLiteral("找零:"),
                               QStringLiteral("收银员:"),
                               QStringLiteral("付款方式:"),
                               QStringLiteral("谢谢惠顾"),
                               QStringLiteral("欢迎再来")};
    int previous = -1;
    for (const QString& text : order) {
        const int at = doc.lineWith(text);
        QVERIFY2(at > previous, qPrintable(text));
        previous = at;
    }
    // The note keeps its empty middle line and drops the break at its end.
    QCOMPARE(doc.lines.mid(doc.lineWith(QStringLiteral("谢谢惠顾"))),
             (QStringList{QStringLiteral("谢谢惠顾"), QString(), QStringLiteral("欢迎再来")}));

    const QString heads = doc.lines[doc.lineWith(QStringLiteral("名称"))];
    QStringList headTexts;
    for (const Cell& cell : cells(heads)) headTexts << cell.text;
    QCOMPARE(headTexts, unitPrice ? (QStringList{QStringLiteral("名称"), QStringLiteral("数量"),
                                                 QStringLiteral("单价"), QStringLiteral("金额")})
                                  : (QStringList{QStringLiteral("名称"), QStringLiteral("数量"),
                                                 QStringLiteral("金额")}));
    // The unit price is followed by a blank only when its column is printed; the amount 160.00
    // ends the line.
    QCOMPARE(doc.lineWith(QStringLiteral("80.00 ")) >= 0, unitPrice);
    QCOMPARE(cells(doc.lines[doc.lineWith(QStringLiteral("USB cable"))]).last().text,
             QStringLiteral("55.00"));

    // Four separators, each across the whole paper.
    int separators = 0;
    for (const QString& l : doc.lines)
        if (isSeparator(l)) {
            ++separators;
            // Each separator is exactly as many dashes as the paper has columns.
            QCOMPARE(l, QString(paper.columns, QLatin1Char('-')));
        }
    QCOMPARE(separators, 4);
}

void EscPosTest::numberColumnsLineUpByDisplayWidth_data() {
    // Same four paper and unit-price combinations.
    bothLayoutsPrintEveryTextInOrder_data();
}

void EscPosTest::numberColumnsLineUpByDisplayWidth() {
    QFETCH(Paper, paper);
    QFETCH(bool, unitPrice);
    // Names of one, two and three columns a character, and numbers of different lengths.
    const QList<ReceiptLine> lines = {
        line(QStringLiteral("茶"), QStringLiteral("1"), QStringLiteral("3.00"), QStringLiteral("3.00")),
        line(QStringLiteral("Cola"), QStringLiteral("12"), QStringLiteral("2.50"), QStringLiteral("30.00")),
        line(QStringLiteral("ＡＢ奶"), QStringLiteral("1.5"), QStringLiteral("120.00"),
             QStringLiteral("180.00")),
        line(QStringLiteral("奶茶😀"), QStringLiteral("3"), QStringLiteral("9.00"), QStringLiteral("27.00"))};
    const EscPosDocument doc = print(sale(lines), options(unitPrice), paper);
    checkWellFormed(doc, paper);

    const QList<Cell> heads = cells(doc.lines[doc.lineWith(QStringLiteral("名称"))]);
    const int numbers = unitPrice ? 3 : 2;
    QCOMPARE(heads.last().end, paper.columns);
    for (const ReceiptLine& l : lines) {
        // The first two characters find the row without depending on how the emoji in the fourth
        // name is printed.
        const int at = doc.lineWith(l.name.left(2));
        QVERIFY2(at >= 0, qPrintable(l.name));
        const QString row = doc.lines[at];
        // Names start at the left edge, since no offset is set.
        QCOMPARE(leadingBlanks(row), 0);
        const QList<Cell> rowCells = cells(row);
        QVERIFY(rowCells.size() > numbers);
        for (int i = 1; i <= numbers; ++i)
            QCOMPARE(rowCells[rowCells.size() - i].end, heads[heads.size() - i].end);
        QCOMPARE(rowCells.last().text, l.amount);
        // The quantity is the first of the number cells.
        QCOMPARE(rowCells[rowCells.size() - numbers].text, l.quantity);
    }
}

void EscPosTest::totalsStandAgainstTheRightEdge_data() {
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<QString>("cashier");
    QTest::addColumn<QStringList>("cashierLines");
    QTest::newRow("58 mm") << narrow << QStringLiteral("admin")
                           << QStringList{QStringLiteral("收银员:") + QString(20, QLatin1Char(' ')) +
                                          QStringLiteral("admin")};
    QTest::newRow("80 mm") << wide << QStringLiteral("张三")
                           << QStringList{QStringLiteral("收银员:") + QString(37, QLatin1Char(' ')) +
                                          QStringLiteral("张三")};
    // 28 columns: with the label it outgrows 32 and moves to a line of its own.
    QTest::newRow("58 mm, long cashier")
        << narrow << QString(14, QChar(0x5F20))
        << QStringList{QStringLiteral("收银员:"), QStringLiteral("    ") + QString(14, QChar(0x5F20))};
}

void EscPosTest::totalsStandAgainstTheRightEdge() {
    QFETCH(Paper, paper);
    QFETCH(QString, cashier);
    QFETCH(QStringList, cashierLines);
    ReceiptContent c = sale();
    c.cashier = cashier;
    const EscPosDocument doc = print(c, options(), paper);
    checkWellFormed(doc, paper);
    const QList<QPair<QString, QString>> totals = {{QStringLiteral("合计数量:"), c.totalQuantity},
                                                   {QStringLiteral("总额:"), c.totalAmount},
                                                   {QStringLiteral("折后总额:"), c.discountedTotal},
                                                   {QStringLiteral("实收现金:"), c.received},
                                                   {QStringLiteral("找零:"), c.change},
                                                   {QStringLiteral("付款方式:"), QStringLiteral("现金")}};
    for (const auto& [label, value] : totals) {
        const QString row = doc.lines[doc.lineWith(label)];
        QVERIFY2(row.startsWith(label), qPrintable(row));
        // Each value's last cell ends at the paper's last column.
        QCOMPARE(cells(row).last().text, value);
        QCOMPARE(cells(row).last().end, paper.columns);
    }
    checkLinesInOrder(doc, cashierLines);
}

void EscPosTest::shopNameIsLargeAndCentred_data() {
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("titleLines");
    QTest::newRow("Chinese, 58 mm") << narrow << QStringLiteral("科瓦内便利店") << 1;
    QTest::newRow("odd ASCII, 80 mm") << wide << QStringLiteral("Korvane") << 1;
    // 16 double-width columns hold 8 characters a line.
    QTest::newRow("20 characters wrap, 58 mm") << narrow << QString(20, QChar(0x5E97)) << 3;
    QTest::newRow("blanks around") << narrow << QStringLiteral("  小店  ") << 1;
    // An empty or all-blank name prints no title line at all.
    QTest::newRow("empty") << narrow << QString() << 0;
    QTest::newRow("only blanks") << wide << QStringLiteral("   ") << 0;
}

void EscPosTest::shopNameIsLargeAndCentred() {
    QFETCH(Paper, paper);
    QFETCH(QString, name);
    QFETCH(int, titleLines);
    ReceiptContent c = sale();
    c.shopName = name;
    const EscPosDocument doc = print(c, options(), paper);
    checkWellFormed(doc, paper);

    QString joined;
    int large = 0;
    for (const EscPosLine& l : doc.lineDetails) {
        if (!l.large) continue;
        ++large;
        QVERIFY(l.bold);
        joined += l.text.trimmed();
        // The middle of the printed characters lies on the middle of the paper, to half a column.
        const int middle = l.leadingDots + (l.widthDots - l.leadingDots) / 2;
        QVERIFY2(qAbs(middle - paper.dots / 2) <= dotsPerColumn / 2, qPrintable(QString::number(middle)));
    }
    QCOMPARE(large, titleLines);
    QCOMPARE(joined, name.trimmed());
    // With no title the receipt opens on a separator.
    if (titleLines == 0) QVERIFY(isSeparator(doc.lines.first()));
    // Only the title is large or bold.
    const int firstSeparator = doc.lineWith(QStringLiteral("---"));
    // From the first separator on, no line may be large or bold.
    for (int i = firstSeparator; i < doc.lineDetails.size(); ++i)
        QVERIFY(!doc.lineDetails[i].large && !doc.lineDetails[i].bold);
}

void EscPosTest::chineseModeComesBeforeDoubleByteText() {
    const QByteArray bytes = receiptBytes(sale());
    // The bytes open with the prefix the decoder reads as the one Initialise command.
    QVERIFY(bytes.startsWith("\x1b@"));
    const EscPosDocument doc = decodeEscPos(bytes);
    QCOMPARE(doc.problems, QStringList());
    QCOMPARE(doc.commands.first().kind, EscPosCommand::Kind::Initialise);
    QCOMPARE(doc.count(EscPosCommand::Kind::Initialise), 1);
    QVERIFY(doc.first(EscPosCommand::Kind::ChineseOn));
    // Chinese mode is switched on before the first line and never off, so double-byte text is read
    // correctly.
    QCOMPARE(doc.first(EscPosCommand::Kind::ChineseOn)->line, 0);
    QCOMPARE(doc.count(EscPosCommand::Kind::ChineseOff), 0);
}

void EscPosTest::longNamesWrapBetweenCharacters_data() {
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<bool>("unitPrice");
    QTest::addColumn<int>("printOffset");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>(
        "nameLines");  // the name's own lines; empty when it shares the numbers' line
    const QString fifty = QString(50, QChar(0x4E2D));
    const QString sixteen = QString(16, QChar(0x4E2D));
    // 32 columns hold 16 double-width characters, so 50 wrap as 16, 16, 16 and 2.
    QTest::newRow("50 characters, 58 mm")
        << narrow << true << 0 << fifty << QStringList{sixteen, sixteen, sixteen, QString(2, QChar(0x4E2D))};
    // 1.5 mm of offset leaves 31 columns: 15 characters a line, never a half one in the 32nd.
    QTest::newRow("50 characters, odd width")
        << narrow << false << 15 << fifty
        << QStringList{QString(15, QChar(0x4E2D)), QString(15, QChar(0x4E2D)), QString(15, QChar(0x4E2D)),
                       QString(5, QChar(0x4E2D))};
    // The ASCII letter takes one column, so the first line holds it and 15 characters (31
    // columns); a 16th would need 33.
    QTest::newRow("ASCII first, 58 mm")
        << narrow << true << 0 << QStringLiteral("a") + QString(20, QChar(0x4E2D))
        << QStringList{QStringLiteral("a") + QString(15, QChar(0x4E2D)), QString(5, QChar(0x4E2D))};
    // With the unit price, a name of up to 10 columns on 58 mm shares the line with the numbers;
    // 11 columns move it above them.
    QTest::newRow("10 columns share the line")
        << narrow << true << 0 << QStringLiteral("五个汉字名") << QStringList();
    QTest::newRow("11 columns do not")
        << narrow << true << 0 << QStringLiteral("五个汉字名a") << QStringList{QStringLiteral("五个汉字名a")};
    // Without the unit price the name may take 15 columns.
    QTest::newRow("15 columns share without unit price")
        << narrow << false << 0 << QStringLiteral("七个汉字的名称a") << QStringList();
    // On 80 mm the limit is 20 columns.
    QTest::newRow("20 columns share on 80 mm")
        << wide << true << 0 << QString(10, QChar(0x4E2D)) << QStringList();
    QTest::newRow("21 columns do not on 80 mm")
        << wide << true << 0 << QString(10, QChar(0x4E2D)) + QLatin1Char('b')
        << QStringList{QString(10, QChar(0x4E2D)) + QLatin1Char('b')};
}

void EscPosTest::longNamesWrapBetweenCharacters() {
    QFETCH(Paper, paper);
    QFETCH(bool, unitPrice);
    QFETCH(int, printOffset);
    QFETCH(QString, name);
    QFETCH(QStringList, nameLines);
    const EscPosDocument doc =
        print(sale({line(name, QStringLiteral("2"), QStringLiteral("80.00"), QStringLiteral("160.00"))}),
              options(unitPrice, printOffset), paper);
    checkWellFormed(doc, paper);
    // The first character finds the name's first line; every continuation line must carry the same
    // indent.
    const int first = doc.lineWith(name.left(1));
    QVERIFY(first >= 0);
    const int indent = leadingBlanks(doc.lines[first]);
    for (int i = 0; i < nameLines.size(); ++i)
        QCOMPARE(doc.lines[first + i], QString(indent, QLatin1Char(' ')) + nameLines[i]);
    // The numbers follow on the next line, or on the name's own when it fits there.
    const QString numbers = doc.lines[first + nameLines.size()];
    QCOMPARE(cells(numbers).last().text, QStringLiteral("160.00"));
    if (nameLines.isEmpty())
        QCOMPARE(cells(numbers).first().text, name);
    else
        QCOMPARE(cells(numbers).first().text, QStringLiteral("2"));
}

void EscPosTest::unprintableCharacters_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("printed");
    QTest::newRow("emoji") << QStringLiteral("谢谢😀光临") << QStringLiteral("谢谢?光临");
    QTest::newRow("CJK extension B") << QStringLiteral("𠀀𪚥鱼") << QStringLiteral("??鱼");
    QTest::newRow("CJK extension A (four bytes in GB18030)") << QStringLiteral("㐀a") << QStringLiteral("?a");
    // The whole base-plus-selector sequence becomes one replacement.
    QTest::newRow("dingbat with variation selector") << QStringLiteral("❤️好") << QStringLiteral("?好");
    // Each person in the joined sequence becomes its own replacement; the joiners leave nothing.
    QTest::newRow("joined emoji family") << QStringLiteral("👨‍👩‍👧") << QStringLiteral("???");
    QTest::newRow("skin tone") << QStringLiteral("👍🏽!") << QStringLiteral("?!");
    // The combining mark is dropped rather than replaced.
    QTest::newRow("combining accent") << QStringLiteral("cafe\u0301") << QStringLiteral("cafe");
    QTest::newRow("no-break space") << QStringLiteral("a\u00A0b") << QStringLiteral("a b");
    QTest::newRow("lone surrogate") << QString(QChar(0xD800)) + QLatin1Char('x') << QStringLiteral("?x");
    QTest::newRow("private use") << QStringLiteral("\uE000z") << QStringLiteral("?z");
    QTest::newRow("printer command in the text")
        << QStringLiteral("A\u001Bd\u0005B\u001DV\u0001") << QStringLiteral("A d B V");
    QTest::newRow("GBK symbols and traditional")
        << QStringLiteral("￥·①◆ＡＢ臺灣") << QStringLiteral("￥·①◆ＡＢ臺灣");
}

void EscPosTest::unprintableCharacters() {
    QFETCH(QString, text);
    QFETCH(QString, printed);
    ReceiptContent c = sale();
    c.note = text;
    // Same text in the note, which prints last, and in the sale line's name.
    c.lines.first().name = text;
    const EscPosDocument doc = print(c);
    checkWellFormed(doc, narrow);
    // The note is the last line, so it shows how the text was printed.
    QCOMPARE(doc.lines.last(), printed);
    // In a sale line the replacement takes its one column and the numbers stay in place.
    const QList<Cell> heads = cells(doc.lines[doc.lineWith(QStringLiteral("名称"))]);
    const QList<Cell> row = cells(doc.lines[doc.lineWith(QStringLiteral("160.00"))]);
    // The amount still ends in the heading's column, so each replacement took exactly one column.
    QCOMPARE(row.last().end, heads.last().end);
    // Control characters in the text produced no extra feed or cut.
    QCOMPARE(doc.count(EscPosCommand::Kind::Feed), 1);
    QCOMPARE(doc.count(EscPosCommand::Kind::Cut), 1);
}

void EscPosTest::offsetAndMarginMoveTheText_data() {
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<int>("printOffset");
    QTest::addColumn<int>("paperMargin");
    QTest::addColumn<int>("indent");    // columns of 1.5 mm
    QTest::addColumn<int>("logoLeft");  // dots of 1/8 mm, for a logo 12 mm in
    // Every row has a 100 x 100 black logo placed 12 mm in, 96 dots at 8 dots a millimetre, 160
    // dots square.
    QTest::newRow("none") << narrow << 0 << 0 << 0 << 96;
    // 3 mm is 2 columns of 1.5 mm; the logo moves 24 dots, to 120.
    QTest::newRow("offset 3 mm") << narrow << 30 << 0 << 2 << 120;
    QTest::newRow("margin 3 mm") << narrow << 0 << 30 << 2 << 120;
    // 3 + 3 mm make 6 mm: 4 columns, and the logo at 96 + 48 = 144.
    QTest::newRow("both add up") << wide << 30 << 30 << 4 << 144;
    // 2 mm is 1.33 columns, rounded to 1, while the logo moves the exact 16 dots.
    QTest::newRow("2 mm rounds to one column") << narrow << 20 << 0 << 1 << 112;
    // 2.3 mm is 1.53 columns, rounded to 2, and the logo moves 18 dots.
    QTest::newRow("2.3 mm rounds to two") << narrow << 23 << 0 << 2 << 114;
    // Text stops at the edge, while the logo still moves 40 dots left, to 56.
    QTest::newRow("negative is the edge") << narrow << -50 << 0 << 0 << 56;
    // The indent stops at 16 of 32 columns, and the logo at 384 - 160 = 224 so it stays on the
    // paper.
    QTest::newRow("huge keeps half of 58 mm") << narrow << 1000 << 0 << 16 << 224;
    // The same limits on 80 mm: 24 of 48 columns, and 576 - 160 = 416 dots.
    QTest::newRow("huge keeps half of 80 mm") << wide << 0 << 1000 << 24 << 416;
}

void EscPosTest::offsetAndMarginMoveTheText() {
    QFETCH(Paper, paper);
    QFETCH(int, printOffset);
    QFETCH(int, paperMargin);
    QFETCH(int, indent);
    QFETCH(int, logoLeft);
    const EscPosDocument doc = print(sale(), withLogo(options(true, printOffset, paperMargin)), paper, true,
                                     filled({100, 100}, Qt::black), {120, 200, 200});
    checkWellFormed(doc, paper);
    QCOMPARE(doc.images.size(), 1);
    QCOMPARE(doc.images.first().ink, QRect(logoLeft, 0, 160, 160));

    const QString blanks(indent, QLatin1Char(' '));
    for (const EscPosLine& l : doc.lineDetails) {
        // Empty lines carry no blanks, and the large title is centred instead.
        if (l.text.isEmpty() || l.large) continue;
        QVERIFY2(l.text.startsWith(blanks), qPrintable(l.text));
        // Blanks alone would not prove it, so the dots before the first ink are checked as well.
        QVERIFY2(l.leadingDots >= indent * dotsPerColumn, qPrintable(l.text));
    }
    // The left ends move, the right ends stay at the paper's edge.
    const QString separator = doc.lines[doc.lineWith(QStringLiteral("---"))];
    QCOMPARE(separator, blanks + QString(paper.columns - indent, QLatin1Char('-')));
    QCOMPARE(leadingBlanks(doc.lines[doc.lineWith(QStringLiteral("名称"))]), indent);
    QCOMPARE(cells(doc.lines[doc.lineWith(QStringLiteral("金额"))]).last().end, paper.columns);
    QCOMPARE(cells(doc.lines[doc.lineWith(QStringLiteral("折后总额:"))]).last().end, paper.columns);
    // The title is centred in what is left.
    const EscPosLine& title = doc.lineDetails[doc.lineWith(QStringLiteral("科瓦内"))];
    const int middle = title.leadingDots + (title.widthDots - title.leadingDots) / 2;
    // The centre of the remaining width: with 2 columns on 58 mm, (384 + 24) / 2 = 204 dots.
    QVERIFY(qAbs(middle - (paper.dots + indent * dotsPerColumn) / 2) <= dotsPerColumn / 2);
}

void EscPosTest::logoIsScaledIntoThePaper_data() {
    QTest::addColumn<Paper>("paper");
    QTest::addColumn<QSize>("picture");
    // 120, 200, 200 is 12 mm in, 20 mm high and 20 mm wide: 96 dots in and 160 square.
    QTest::addColumn<LogoGeometry>("geometry");  // 0.1 mm: offset, height, width
    QTest::addColumn<QRect>("ink");
    QTest::newRow("sample logo, 58 mm")
        << narrow << QSize(430, 430) << LogoGeometry{120, 200, 200} << QRect(96, 0, 160, 160);
    QTest::newRow("sample logo, 80 mm")
        << wide << QSize(430, 430) << LogoGeometry{120, 200, 200} << QRect(96, 0, 160, 160);
    QTest::newRow("stretched to its rectangle")
        << narrow << QSize(100, 40) << LogoGeometry{0, 300, 150} << QRect(0, 0, 120, 240);
    QTest::newRow("wider than 58 mm keeps its shape")
        << narrow << QSize(300, 150) << LogoGeometry{0, 300, 600} << QRect(0, 0, 384, 192);
    QTest::newRow("pushed back from the right edge")
        << narrow << QSize(430, 430) << LogoGeometry{300, 200, 200} << QRect(224, 0, 160, 160);
    QTest::newRow("4000 × 4000 picture")
        << narrow << QSize(4000, 4000) << LogoGeometry{0, 480, 480} << QRect(0, 0, 384, 384);
    QTest::newRow("no taller than two paper widths")
        << wide << QSize(50, 2000) << LogoGeometry{0, 5000, 100} << QRect(0, 0, 23, 1152);
    QTest::newRow("geometry of a whole metre")
        << narrow << QSize(430, 430) << LogoGeometry{0, 10000000, 10000000} << QRect(0, 0, 384, 384);
}

void EscPosTest::logoIsScaledIntoThePaper() {
    QFETCH(Paper, paper);
    QFETCH(QSize, picture);
    QFETCH(LogoGeometry, geometry);
    QFETCH(QRect, ink);
    const EscPosDocument doc =
        print(sale(), withLogo(options()), paper, true, filled(picture, Qt::black), geometry);
    checkWellFormed(doc, paper);
    QCOMPARE(doc.images.size(), 1);
    const EscPosImage& image = doc.images.first();
    QCOMPARE(image.ink, ink);
    // A black picture inks every dot of its rectangle.
    QCOMPARE(image.inkDots, ink.width() * ink.height());
    QVERIFY(image.size.width() <= paper.dots);
    QCOMPARE(image.size.height(), ink.height());
    // Sent in bands of at most 24 rows, before any text.
    QVERIFY(image.tallestBand <= 24);
    // Bands round up: 160 rows need (160 + 23) / 24 = 7.
    QCOMPARE(image.bands, (ink.height() + 23) / 24);
    QCOMPARE(image.line, 0);
    QVERIFY(doc.lineWith(QStringLiteral("科瓦内便利店")) >= 0);
}

void EscPosTest::logoLeftOut_data() {
    QTest::addColumn<bool>("printLogo");
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<LogoGeometry>("geometry");
    const QImage black = filled({100, 100}, Qt::black);
    QTest::newRow("not asked for") << false << black << LogoGeometry{0, 200, 200};
    QTest::newRow("no picture") << true << QImage() << LogoGeometry{0, 200, 200};
    QTest::newRow("no width") << true << black << LogoGeometry{0, 200, 0};
    // A zero width or negative height drops the logo the same way as no picture.
    QTest::newRow("negative height") << true << black << LogoGeometry{0, -200, 200};
}

void EscPosTest::logoLeftOut() {
    QFETCH(bool, printLogo);
    QFETCH(QImage, picture);
    QFETCH(LogoGeometry, geometry);
    PrintOptions o = options();
    o.printLogo = printLogo;
    const EscPosDocument doc = print(sale(), o, narrow, true, picture, geometry);
    checkWellFormed(doc, narrow);
    QCOMPARE(doc.count(EscPosCommand::Kind::Raster), 0);
    // With no logo the title is the first line.
    QCOMPARE(doc.lines.first().trimmed(), QStringLiteral("科瓦内便利店"));
    QVERIFY(doc.lineDetails.first().large);
}

void EscPosTest::ditheringKeepsTheTone_data() {
    QTest::addColumn<QImage>("picture");
    QTest::addColumn<double>("least");
    QTest::addColumn<double>("most");
    QTest::newRow("white") << filled({64, 64}, Qt::white) << 0.0 << 0.0;
    QTest::newRow("black") << filled({64, 64}, Qt::black) << 1.0 << 1.0;
    // The share of inked dots follows the grey's darkness: 128 of 255 is about half.
    QTest::newRow("mid grey") << filled({64, 64}, QColor(128, 128, 128)) << 0.45 << 0.55;
    QTest::newRow("dark grey") << filled({64, 64}, QColor(64, 64, 64)) << 0.70 << 0.80;
    QTest::newRow("light red") << filled({64, 64}, QColor(255, 160, 160)) << 0.15 << 0.35;
    // Full transparency is read as paper and inks nothing; half transparency inks about half.
    QTest::newRow("transparent black is paper")
        << filled({64, 64}, QColor(0, 0, 0, 0), QImage::Format_ARGB32) << 0.0 << 0.0;
    QTest::newRow("half-transparent black")
        << filled({64, 64}, QColor(0, 0, 0, 128), QImage::Format_ARGB32) << 0.45 << 0.55;
    // Indexed images are read the same as RGB.
    QTest::newRow("indexed colours") << filled({64, 64}, Qt::black).convertToFormat(QImage::Format_Indexed8)
                                     << 1.0 << 1.0;
}

void EscPosTest::ditheringKeepsTheTone() {
    QFETCH(QImage, picture);
    QFETCH(double, least);
    QFETCH(double, most);
    // A 20 mm square at 8 dots a millimetre gives 160 x 160 dots.
    const EscPosDocument doc = print(sale(), withLogo(options()), narrow, true, picture, {0, 200, 200});
    QCOMPARE(doc.problems, QStringList());
    QCOMPARE(doc.images.size(), 1);
    QCOMPARE(doc.images.first().size, QSize(160, 160));
    const double share = doc.images.first().inkDots / (160.0 * 160.0);
    QVERIFY2(share >= least && share <= most, qPrintable(QString::number(share)));
}

void EscPosTest::feedAndCutOnlyWhenAsked_data() {
    QTest::addColumn<bool>("cut");
    QTest::newRow("cut") << true;
    QTest::newRow("no cutter") << false;
}

void EscPosTest::feedAndCutOnlyWhenAsked() {
    QFETCH(bool, cut);
    const EscPosDocument doc = print(sale(), options(), narrow, cut);
    checkWellFormed(doc, narrow);
    QCOMPARE(doc.endsWithCut, cut);
    QCOMPARE(doc.count(EscPosCommand::Kind::Cut), cut ? 1 : 0);
    // The last line printed is fed past the cutter or the tear bar.
    const EscPosCommand* feed = doc.first(EscPosCommand::Kind::Feed);
    QVERIFY(feed);
    // The feed comes after the last line, by at least 3, whether or not a cut follows.
    QCOMPARE(feed->line, doc.lines.size());
    QVERIFY(feed->value >= 3);
    QCOMPARE(doc.lines.last(), QStringLiteral("欢迎再来"));
}

void EscPosTest::badInputsStillPrint_data() {
    QTest::addColumn<ReceiptContent>("content");
    QTest::addColumn<QStringList>("expected");  // lines found in this order

    ReceiptContent empty;
    QTest::newRow("nothing at all") << empty
                                    << QStringList{QString(32, QLatin1Char('-')), QStringLiteral("单号："),
                                                   QStringLiteral("付款方式:")};

    ReceiptContent longNote = sale();
    QStringList noteLines;
    for (int i = 1; i <= 200; ++i) noteLines << QStringLiteral("第%1行 注意事项").arg(i);
    longNote.note = noteLines.join(QStringLiteral("\r\n"));
    QTest::newRow("200-line note") << longNote << noteLines;

    ReceiptContent breaks = sale({line(QStringLiteral("可口\n可乐\t330ml"), QStringLiteral("1"),
                                       QStringLiteral("3.00"), QStringLiteral("3.00"))});
    breaks.note = QStringLiteral("第一行\r第二行\n第三行");
    breaks.shopName = QStringLiteral("小\r\n店");
    QTest::newRow("line breaks inside texts")
        << breaks
        << QStringList{QStringLiteral("可口 可乐 330ml"), QStringLiteral("第一行"), QStringLiteral("第二行"),
                       QStringLiteral("第三行")};

    const QString huge = QString(40, QLatin1Char('9'));
    ReceiptContent numbers =
        sale({line(QStringLiteral("茶"), huge, QStringLiteral("1.00"), QStringLiteral("2.00"))});
    QTest::newRow("numbers wider than the paper")
        << numbers
        << QStringList{QStringLiteral("茶"), QString(32, QLatin1Char('9')),
                       QString(24, QLatin1Char(' ')) + QString(8, QLatin1Char('9')),
                       QStringLiteral("                            1.00"),
                       QStringLiteral("                            2.00")};

    ReceiptContent longNoteLine = sale();
    longNoteLine.note = QString(40, QChar(0x597D));
    QTest::newRow("note line wider than the paper")
        << longNoteLine
        << QStringList{QString(16, QChar(0x597D)), QString(16, QChar(0x597D)), QString(8, QChar(0x597D))};
}

void EscPosTest::badInputsStillPrint() {
    QFETCH(ReceiptContent, content);
    QFETCH(QStringList, expected);
    const EscPosDocument doc = print(content);
    checkWellFormed(doc, narrow);
    QVERIFY(doc.endsWithCut);
    checkLinesInOrder(doc, expected);
}

void EscPosTest::decoderNoticesMisprints_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("clean");
    // Each row gives raw bytes, the lines the decoder should read from them, and whether it should
    // report no problems.
    QTest::newRow("well formed") << QByteArray(
                                        "\x1b@\x1c&\xb2\xe8 a\n\x1d"
                                        "V\x01")
                                 << QStringList{QStringLiteral("茶 a")} << true;
    QTest::newRow("double-byte outside Chinese mode")
        << QByteArray("\x1b@\xb2\xe8\n") << QStringList{QString()} << false;
    QTest::newRow("half a character") << QByteArray("\x1b@\x1c&\xb2\n") << QStringList{QString()} << false;
    QTest::newRow("four-byte character")
        << QByteArray("\x1b@\x1c&\x95\x32\x82\x36\n") << QStringList{QString()} << false;
    QTest::newRow("unknown command") << QByteArray("\x1b@\x1b\x7f") << QStringList() << false;
    QTest::newRow("picture cut short")
        << QByteArray("\x1dv0\x00\x02\x00\x05\x00\xff", 9) << QStringList() << false;
    // Text never ended by a line break is not counted as printed and is a problem.
    QTest::newRow("text never printed") << QByteArray("\x1b@abc") << QStringList() << false;
}

void EscPosTest::decoderNoticesMisprints() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QFETCH(bool, clean);
    const EscPosDocument doc = decodeEscPos(bytes);
    QCOMPARE(doc.lines, lines);
    // Only the well-formed row may decode without problems.
    QCOMPARE(doc.problems.isEmpty(), clean);
}

QTEST_GUILESS_MAIN(EscPosTest)
#include "tst_escpos.moc"
