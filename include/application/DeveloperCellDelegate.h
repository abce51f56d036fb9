#ifndef DEVELOPERCELLDELEGATE_H
#define DEVELOPERCELLDELEGATE_H

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

// Paints a developer table's cell as the style paints a plain item, background and text, and the grid line on its
// right and bottom, which the table itself leaves out (grid style Qt::NoPen) so that a cell is drawn whole and a
// repaint of the cells that changed stays one rectangle. The text is drawn from a layout kept per text instead of
// being laid out three times a cell and picture. The selected, current or hovered cell, and a text that does not
// fit its cell, are left to the style.
class DeveloperCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    struct Layout
    {
        QStaticText text;
        // What the style aligns by: the glyphs' advances, without the last glyph's overhang.
        qreal advance;
    };

    bool paintPlainCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const;
    void paintGrid(QPainter* painter, const QStyleOptionViewItem& option) const;
    const Layout& laidOut(const QString& text, const QFont& font) const;

    // Texts laid out in this font; live values repeat, so few texts are laid out once the view runs.
    mutable QFont layoutFont;
    mutable QHash<QString, Layout> layouts;
};

#endif
