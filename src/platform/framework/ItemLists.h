#pragma once
// Inside of the framework (includes Qt): the items of the list controls (combo box,
// list box) as TStrings bound to the Qt widget that shows them, and the painting of
// owner-drawn items through a canvas.
#include <functional>

#include <QString>
#include <QStyledItemDelegate>

#include "platform/framework/ControlTypes.h"
#include "platform/graphics/Colors.h"
#include "platform/runtime/Types.h"
#include "platform/runtime/Strings.h"

class TCanvas;
class TFont;

namespace fw::detail {

// The widget side of a list of items (texts with an object each).
class ItemWidgetList {
public:
    virtual ~ItemWidgetList() = default;
    virtual int ItemCount() const = 0;
    virtual QString ItemText(int index) const = 0;
    virtual void SetItemText(int index, const QString& text) = 0;
    virtual TObject* ItemObject(int index) const = 0;
    virtual void SetItemObject(int index, TObject* object) = 0;
    virtual void InsertItem(int index, const QString& text) = 0;
    virtual void RemoveItem(int index) = 0;
    virtual void ClearItems() = 0;
    virtual void SetUpdating(bool updating) = 0;
};

// The items as TStrings: every call reads or edits the widget's list. A sorted list
// puts what Add adds at its place in the locale's order (ignoring case); Insert
// puts a line where it is told. Indexes outside the list raise EStringListError.
class TItemStrings : public TStrings {
public:
    explicit TItemStrings(ItemWidgetList& list) : list_(list) {}

    AnsiString Get(int Index) const override;
    int GetCount() const override { return list_.ItemCount(); }
    TObject* GetObject(int Index) const override;
    void Put(int Index, const AnsiString& S) override;
    void PutObject(int Index, TObject* AObject) override;
    void Clear() override { list_.ClearItems(); }
    void Delete(int Index) override;
    void Insert(int Index, const AnsiString& S) override;
    int Add(const AnsiString& S) override;
    int AddObject(const AnsiString& S, TObject* AObject) override;

    bool Sorted() const { return sorted_; }
    // Turning sorting on orders the present items.
    void SetSorted(bool value);

protected:
    void SetUpdateState(bool Updating) override { list_.SetUpdating(Updating); }

private:
    void CheckIndex(int index, int last) const;
    int SortedPosition(const AnsiString& S) const;

    ItemWidgetList& list_;
    bool sorted_ = false;
};

// Paints the items of a Qt list through the framework's owner drawing: render draws
// the item of an index, at a size and in a state, into an image (see
// PaintOwnerDrawnItem); itemHeight gives the height of every item.
class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    using Render = std::function<QImage(int index, QSize size, TOwnerDrawState state)>;
    OwnerDrawDelegate(Render render, std::function<int()> itemHeight, QObject* parent)
        : QStyledItemDelegate(parent), render_(std::move(render)), itemHeight_(std::move(itemHeight)) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    Render render_;
    std::function<int()> itemHeight_;
};

// Lets draw paint one item on canvas, which targets an image of the item's size
// while draw runs: the brush and font are set up from color and font first (the
// highlight colours for a selected item), and a focused item gets a focus frame
// afterwards. Returns the image.
QImage PaintOwnerDrawnItem(TCanvas* canvas, QSize size, TOwnerDrawState state, TColor color, TFont* font,
                           const std::function<void(const TRect& rect)>& draw);

}  // namespace fw::detail
