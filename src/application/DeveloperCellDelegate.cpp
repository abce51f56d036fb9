#include "DeveloperCellDelegate.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace {

// Enough for the distances and amplitudes a scene shows for a while; a full cache starts again.
constexpr int MaxLayouts = 4096;

constexpr QStyle::State StyledStates = QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver;

// Where the style puts a text of one line: down in whole pixels; across in the 64ths of a pixel its text layout
// counts in, half of the free width cut toward zero when centred.
QPointF textPosition(const QRect& area, qreal advance, qreal height, Qt::Alignment alignment,
                     Qt::LayoutDirection direction)
{
    const QRect line = QStyle::alignedRect(direction, alignment, QSize(area.width(), qRound(height)), area);
    const Qt::Alignment across = QStyle::visualAlignment(direction, alignment) & Qt::AlignHorizontal_Mask;
    const qreal free = area.width() - advance;
    qreal x = area.left();
    if (across & Qt::AlignHCenter)
        x += std::trunc(free * 32) / 64;
    else if (across & Qt::AlignRight)
        x += free;
    return {x, qreal(line.top())};
}

QPalette::ColorGroup colorGroup(QStyle::State state)
{
    if (!(state & QStyle::State_Enabled))
        return QPalette::Disabled;
    return state & QStyle::State_Active ? QPalette::Normal : QPalette::Inactive;
}

}

void DeveloperCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!option.widget) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if ((option.state & StyledStates) || !paintPlainCell(painter, option, index))
        QStyledItemDelegate::paint(painter, option, index);
    paintGrid(painter, option);
}

bool DeveloperCellDelegate::paintPlainCell(QPainter* painter, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    const QWidget* view = option.widget;
    // The style keeps the focus frame's margin and a pixel free on either side of a text.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    const QVariant font = index.data(Qt::FontRole);
    painter->save();
    painter->setFont(font.isValid() ? qvariant_cast<QFont>(font) : option.font);
    const Layout& layout = laidOut(index.data(Qt::DisplayRole).toString(), painter->font());
    const QSizeF size = layout.text.size();
    const bool fits = size.width() <= textRect.width() && size.height() <= textRect.height();
    if (fits) {
        const QVariant background = index.data(Qt::BackgroundRole);
        if (background.isValid())
            painter->fillRect(option.rect, qvariant_cast<QBrush>(background));
        const QVariant alignment = index.data(Qt::TextAlignmentRole);
        const Qt::Alignment aligned = alignment.isValid() ? Qt::Alignment(alignment.toInt()) : option.displayAlignment;
        painter->setPen(option.palette.color(colorGroup(option.state), QPalette::Text));
        painter->drawStaticText(textPosition(textRect, layout.advance, size.height(), aligned, option.direction),
                                layout.text);
    }
    painter->restore();
    return fits;
}

void DeveloperCellDelegate::paintGrid(QPainter* painter, const QStyleOptionViewItem& option) const
{
    const QWidget* view = option.widget;
    const QColor grid = QColor::fromRgba(QRgb(view->style()->styleHint(QStyle::SH_Table_GridLineColor, &option, view)));
    const QRect& cell = option.rect;
    const int lineX = option.direction == Qt::RightToLeft ? cell.left() - 1 : cell.right() + 1;
    painter->fillRect(QRect(lineX, cell.top(), 1, cell.height() + 1), grid);
    painter->fillRect(QRect(cell.left(), cell.bottom() + 1, cell.width(), 1), grid);
}

const DeveloperCellDelegate::Layout& DeveloperCellDelegate::laidOut(const QString& text, const QFont& font) const
{
    if (font != layoutFont || layouts.size() >= MaxLayouts) {
        layouts.clear();
        layoutFont = font;
    }
    auto found = layouts.find(text);
    if (found == layouts.end()) {
        QStaticText staticText(text);
        staticText.setTextFormat(Qt::PlainText);
        staticText.prepare(QTransform(), font);
        found = layouts.insert(text, {staticText, QFontMetricsF(font).horizontalAdvance(text)});
    }
    return found.value();
}
