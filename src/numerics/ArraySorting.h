#pragma once
// Sorting plain arrays in place (comb sort, shrink factor 1.3; each pass is a progress
// point of ProcStat), inserting a value at a position, and inserting a value at its
// sorted place in a sorted array of fixed length (the last element drops out).
//
// Typed forms take the array and its last index High (positions 0-based, -1 when not
// inserted); the generic forms take an untyped array, its element count and kind
// (rnum, dnum: doubles; snum: floats; inum, lnum: 32-bit integers; other kinds do
// nothing) with 1-based positions (0 when not inserted). A position outside the array
// changes nothing.
#include <cstdint>

#include "numerics/ZelTypes.h"

void SortArray(void* Data, int N, TVarKind Kind, bool Ascending);
void SortArrayDouble(double* Data, int High, bool Ascending);
void SortArraySingle(float* Data, int High, bool Ascending);
void SortArrayInteger(std::int32_t* Data, int High, bool Ascending);

int SortIntoArray(void* Data, int N, TVarKind Kind, const void* Value, bool Ascending, bool AllowDuplicates);
int SortIntoArrayDouble(double* Data, int High, double Value, bool Ascending, bool AllowDuplicates);
int SortIntoArraySingle(float* Data, int High, float Value, bool Ascending, bool AllowDuplicates);
int SortIntoArrayInteger(std::int32_t* Data, int High, std::int32_t Value, bool Ascending, bool AllowDuplicates);

void InsertIntoArray(void* Data, int N, TVarKind Kind, const void* Value, int Pos);
void InsertIntoArrayDouble(double* Data, int High, double Value, int Pos);
void InsertIntoArraySingle(float* Data, int High, float Value, int Pos);
void InsertIntoArrayInteger(std::int32_t* Data, int High, std::int32_t Value, int Pos);
