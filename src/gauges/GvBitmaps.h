#pragma once
// An ordered list of bitmaps the list owns (it always keeps copies), stored as one
// binary block: the signature bytes 62 54 35 00, a signed 32-bit count, then each
// bitmap as a complete BMP file.
#include <memory>
#include <vector>

#include "gauges/GvPersistent.h"
#include "platform/graphics/Bitmap.h"

class TStream;

class TGvBitmaps : public TGvPersistent {
public:
    TGvBitmaps() = default;
    ~TGvBitmaps() override;

    int Count() const { return static_cast<int>(items_.size()); }
    // The list's own bitmap; an index outside the list raises EListError.
    TBitmap* Bitmaps(int Index) const;
    // Copies Value into the bitmap at Index.
    void SetBitmaps(int Index, TBitmap* Value);
    // Appends a copy of Bitmap; returns its index.
    int Add(TBitmap* Bitmap);
    void Insert(int Index, TBitmap* Bitmap);
    void Delete(int Index);
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    // Index of the list's own bitmap object, -1 when it is not in the list.
    int IndexOf(const TBitmap* Bitmap) const;
    void Clear();

    // Null clears; another bitmap list is copied; anything else is ignored.
    void Assign(TPersistent* Source) override;

    // Appends the bitmaps of a block. A block with another signature raises
    // Exception "Invalid file format"; a damaged bitmap raises the bitmap reader's
    // error. On any error the list stays as it was.
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToStream(TStream* Stream) const;
    virtual void LoadFromFile(const AnsiString& FileName);
    // The old file is replaced only once the new one is complete.
    virtual void SaveToFile(const AnsiString& FileName) const;

private:
    void CheckIndex(int Index, int Limit) const;

    std::vector<std::unique_ptr<TBitmap>> items_;
};
