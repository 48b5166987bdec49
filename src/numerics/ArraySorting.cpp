#include "numerics/ArraySorting.h"

#include "platform/runtime/Numbers.h"

namespace {

template <typename T>
void CombSort(T* a, int n, bool ascending) {
    if (n < 2) return;
    int gap = n;
    bool swapped = true;
    while (gap > 1 || swapped) {
        gap = TruncToInt(gap / 1.3);
        if (gap < 1) gap = 1;
        swapped = false;
        for (int i = 0; i + gap < n; ++i) {
            if (ascending ? a[i] > a[i + gap] : a[i] < a[i + gap]) {
                const T t = a[i];
                a[i] = a[i + gap];
                a[i + gap] = t;
                swapped = true;
            }
        }
        zel::ReportProgress();
    }
}

// 0-based position of the inserted value, -1 when not inserted.
template <typename T>
int SortInto(T* a, int high, T value, bool ascending, bool allowDuplicates) {
    if (high < 0) return -1;
    int i = 0;
    while (i < high && (ascending ? a[i] < value : a[i] > value)) ++i;
    const bool before = ascending ? a[i] < value : a[i] > value;
    if ((a[i] == value && !allowDuplicates) || before) return -1;
    for (int k = high; k > i; --k) a[k] = a[k - 1];
    a[i] = value;
    return i;
}

template <typename T>
void InsertAt(T* a, int high, T value, int pos) {
    if (pos < 0 || pos > high) return;
    for (int k = high; k > pos; --k) a[k] = a[k - 1];
    a[pos] = value;
}

}  // namespace

void SortArrayDouble(double* Data, int High, bool Ascending) { CombSort(Data, High + 1, Ascending); }
void SortArraySingle(float* Data, int High, bool Ascending) { CombSort(Data, High + 1, Ascending); }
void SortArrayInteger(std::int32_t* Data, int High, bool Ascending) { CombSort(Data, High + 1, Ascending); }

void SortArray(void* Data, int N, TVarKind Kind, bool Ascending) {
    switch (Kind) {
    case rnum:
    case dnum: CombSort(static_cast<double*>(Data), N, Ascending); break;
    case snum: CombSort(static_cast<float*>(Data), N, Ascending); break;
    case inum:
    case lnum: CombSort(static_cast<std::int32_t*>(Data), N, Ascending); break;
    default: break;
    }
}

int SortIntoArrayDouble(double* Data, int High, double Value, bool Ascending, bool AllowDuplicates) {
    return SortInto(Data, High, Value, Ascending, AllowDuplicates);
}
int SortIntoArraySingle(float* Data, int High, float Value, bool Ascending, bool AllowDuplicates) {
    return SortInto(Data, High, Value, Ascending, AllowDuplicates);
}
int SortIntoArrayInteger(std::int32_t* Data, int High, std::int32_t Value, bool Ascending, bool AllowDuplicates) {
    return SortInto(Data, High, Value, Ascending, AllowDuplicates);
}

int SortIntoArray(void* Data, int N, TVarKind Kind, const void* Value, bool Ascending, bool AllowDuplicates) {
    switch (Kind) {
    case rnum:
    case dnum:
        return SortInto(static_cast<double*>(Data), N - 1, *static_cast<const double*>(Value), Ascending,
                        AllowDuplicates) + 1;
    case snum:
        return SortInto(static_cast<float*>(Data), N - 1, *static_cast<const float*>(Value), Ascending,
                        AllowDuplicates) + 1;
    case inum:
    case lnum:
        return SortInto(static_cast<std::int32_t*>(Data), N - 1, *static_cast<const std::int32_t*>(Value),
                        Ascending, AllowDuplicates) + 1;
    default: return 0;
    }
}

void InsertIntoArrayDouble(double* Data, int High, double Value, int Pos) { InsertAt(Data, High, Value, Pos); }
void InsertIntoArraySingle(float* Data, int High, float Value, int Pos) { InsertAt(Data, High, Value, Pos); }
void InsertIntoArrayInteger(std::int32_t* Data, int High, std::int32_t Value, int Pos) {
    InsertAt(Data, High, Value, Pos);
}

void InsertIntoArray(void* Data, int N, TVarKind Kind, const void* Value, int Pos) {
    switch (Kind) {
    case rnum:
    case dnum: InsertAt(static_cast<double*>(Data), N - 1, *static_cast<const double*>(Value), Pos - 1); break;
    case snum: InsertAt(static_cast<float*>(Data), N - 1, *static_cast<const float*>(Value), Pos - 1); break;
    case inum:
    case lnum:
        InsertAt(static_cast<std::int32_t*>(Data), N - 1, *static_cast<const std::int32_t*>(Value), Pos - 1);
        break;
    default: break;
    }
}
