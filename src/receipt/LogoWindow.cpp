/*
 * Lets the shop keep the receipt logo. It shows the stored picture shrunk into a square box,
 * replaces it with the bytes of any chosen file, edits the logo's shift, height and width in whole
 * 0.1 mm, and switches its printing on or off. The constructor reads the picture, geometry and
 * switch through the store readers; when they cannot be read, the boxes keep their preset texts.
 * Each button writes straight to the database through ShopSettings and reports through the
 * Prompter. The shared PrintOptions follow the switch, so later receipts see it without reading it
 * again.
 */
#include "receipt/LogoWindow.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "platform/Prompter.h"
#include "store/ConfigReaders.h"
#include "store/Database.h"
#include "store/LogoSettings.h"
#include "store/PrintOptions.h"
#include "store/ShopSettings.h"
#include "store/StoreProblem.h"
#include "widgets/AccessibleNames.h"
#include "widgets/Named.h"
#include "widgets/ScreenFit.h"

namespace {

// Side in pixels of the square the picture is fitted into; the framed label around it is 16
// larger, leaving 8 pixels on each side.
constexpr int pictureSide = 284;
// A logo is a small picture; this keeps a mistaken choice (a film, a disc image) out of the file.
constexpr qint64 largestPicture = 64 * 1024 * 1024;

const QString addFailed = QStringLiteral("数据添加失败！");

// A whole number of 0.1 mm as typed; sizes cannot be negative, a shift can.
std::optional<int> measureOf(const QLineEdit* box, bool mayBeNegative) {
    // toInt fails on empty or non-numeric text, so both give none. For example, " -25 " gives -25
    // for the shift but none for a size, and 200000 gives none either way.
    bool ok = false;
    const int value = box->text().trimmed().toInt(&ok);
    if (!ok || (!mayBeNegative && value < 0) || value > 100000 || value < -100000) return std::nullopt;
    return value;
}

QLineEdit* measureBox(const char* name, const QString& text, QWidget* parent) {
    auto* box = named(new QLineEdit(text, parent), name);
    box->setMaximumWidth(70);
    return box;
}

}  // namespace

LogoWindow::LogoWindow(Database& db, Prompter& prompter, PrintOptions& options, QWidget* parent)
    : QDialog(parent), db_(db), prompter_(prompter), options_(options) {
    setObjectName(QStringLiteral("LogoWindow"));
    setWindowTitle(QStringLiteral("销售Korvane"));
    resize(412, 525);

    // This label only draws the border; the picture lives in a child label, so the border stays
    // while the pixmap changes.
    auto* frame = named(new QLabel(this), "标签5");
    frame->setFrameShape(QFrame::Box);
    frame->setFixedSize(pictureSide + 16, pictureSide + 16);
    pictureBox_ = named(new QLabel(frame), "图片框1");
    pictureBox_->setGeometry(8, 8, pictureSide, pictureSide);
    pictureBox_->setAlignment(Qt::AlignCenter);

    auto* hints = named(new QLabel(QStringLiteral("1.导入图片可以是任意格式\n\n2.图片尺寸宽度高度，建议自行调整\n\n"
                                                  "3.偏差输入负数向左，正数向右移动"),
                                   this),
                        "标签2");
    // What the boxes hold when the stored values cannot be read.
    offset_ = measureBox("编辑框_偏差", QStringLiteral("0"), this);
    height_ = measureBox("编辑框_高度", QStringLiteral("300"), this);
    width_ = measureBox("编辑框_宽度", QStringLiteral("400"), this);
    auto* offsetLabel = named(new QLabel(QStringLiteral("图像偏差："), this), "标签1");
    auto* heightLabel = named(new QLabel(QStringLiteral("图像高度："), this), "标签3");
    auto* widthLabel = named(new QLabel(QStringLiteral("图像宽度："), this), "标签4");
    offsetLabel->setBuddy(offset_);
    heightLabel->setBuddy(height_);
    widthLabel->setBuddy(width_);

    printLogo_ = named(new QCheckBox(QStringLiteral("打印logo"), this), "选择框1");
    auto* change = named(new QPushButton(QStringLiteral("更改logo"), this), "按钮_更改logo");
    auto* save = named(new QPushButton(QStringLiteral("保存"), this), "按钮_保存");
    auto* quit = named(new QPushButton(QStringLiteral("退出"), this), "按钮2");
    for (QPushButton* button : {change, save, quit}) button->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 0, Qt::AlignHCenter);
    layout->addWidget(hints);
    auto* measures = new QHBoxLayout;
    for (auto [label, box] : {std::pair{offsetLabel, offset_}, {heightLabel, height_}, {widthLabel, width_}}) {
        measures->addWidget(label);
        measures->addWidget(box);
    }
    layout->addLayout(measures);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(printLogo_);
    buttons->addStretch();
    buttons->addWidget(change);
    buttons->addWidget(save);
    buttons->addWidget(quit);
    layout->addLayout(buttons);

    // On a failed read picture_ stays empty and showPicture leaves the box blank.
    if (const std::optional<QByteArray> picture = loadLogoPicture(db_, prompter_, this)) picture_ = *picture;
    showPicture();
    if (const std::optional<LogoGeometry> geometry = readLogoGeometry(db_, prompter_, this)) {
        offset_->setText(QString::number(geometry->offset));
        height_->setText(QString::number(geometry->height));
        width_->setText(QString::number(geometry->width));
    }
    // Only the stored text 真 turns printing on; any other value, an unreadable one included, means
    // off, and the shared options are set to match from the start.
    const bool on = readLogoFlag(db_, prompter_, this) == QStringLiteral("真");
    printLogo_->setChecked(on);
    options_.printLogo = on;

    // Unlike toggled, clicked is not sent by setChecked, so filling the box above writes nothing
    // back.
    connect(change, &QPushButton::clicked, this, &LogoWindow::changeLogo);
    connect(save, &QPushButton::clicked, this, &LogoWindow::saveLogoGeometry);
    connect(printLogo_, &QCheckBox::clicked, this, &LogoWindow::setPrintLogo);
    connect(quit, &QPushButton::clicked, this, &QDialog::close);
    nameInputsAfterLabels(this);
    fitOnScreen(this);
}

// The reader takes the size from the picture's header and decodes straight to the fitted size, so
// a large picture is never decoded whole; an 800 × 400 picture comes out 284 × 142. Empty or
// undecodable bytes give a null image and a blank box.
void LogoWindow::showPicture() {
    QBuffer buffer(&picture_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid()) reader.setScaledSize(size.scaled(pictureSide, pictureSide, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        pictureBox_->setPixmap(QPixmap());
    else
        pictureBox_->setPixmap(QPixmap::fromImage(image));
}

void LogoWindow::changeLogo() {
    // The filter matches every file, so any format the image reader knows can be picked.
    const QString path = prompter_.openFileName(this, {QString(), QString(), QStringLiteral("*.* (*)"), QString()});
    // Cancelled: the logo stays as it was and there is nothing to report.
    if (path.isEmpty()) return;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        prompter_.tell(this, QStringLiteral("无法读取所选文件！"), MessageIcon::Error);
        return;
    }
    // Checked before reading, so an oversized file is never loaded into memory.
    if (file.size() > largestPicture) {
        prompter_.tell(this, QStringLiteral("图片文件太大（超过 64 MB），请选择较小的图片。"),
                       MessageIcon::Error);
        return;
    }
    const QByteArray bytes = file.readAll();
    // A read error after a successful open leaves both the stored logo and the box as they were.
    if (file.error() != QFileDevice::NoError) {
        prompter_.tell(this, QStringLiteral("无法读取所选文件！"), MessageIcon::Error);
        return;
    }
    picture_ = bytes;
    showPicture();
    // The file's bytes are stored as they are, not re-encoded, so every later reader decodes the
    // file's own format.
    if (ShopSettings(db_).write(ShopSetting::Logo, picture_))
        prompter_.tell(this, QStringLiteral("数据添加成功！"), MessageIcon::Information);
    else
        prompter_.tell(this, failureMessage(addFailed, db_.problem()), MessageIcon::Error);
}

void LogoWindow::saveLogoGeometry() {
    // For example, a height of abc gives none; nothing is written and the message carries no
    // database reason.
    const std::optional<int> offset = measureOf(offset_, true);
    const std::optional<int> height = measureOf(height_, false);
    const std::optional<int> width = measureOf(width_, false);
    // All three or none: a receipt never gets a new shift with an old size.
    const bool stored =
        offset && height && width && ShopSettings(db_).saveLogoGeometry(*offset, *height, *width);
    // Only a refused write has a reason to add; a bad number keeps the plain message.
    if (!stored)
        prompter_.tell(this, failureMessage(addFailed, offset && height && width ? db_.problem() : QString()),
                       MessageIcon::Error);
}

// The shared options change only after the switch is stored, so receipts never print a logo the
// database says is off.
void LogoWindow::setPrintLogo(bool on) {
    if (!ShopSettings(db_).writeSwitch(ShopSetting::PrintLogo, on)) {
        prompter_.tell(this, failureMessage(QStringLiteral("数据修改失败"), db_.problem()));
        return;
    }
    options_.printLogo = on;
}
