#pragma once
// The heights of a hit list's rows and their sums. A row that was never
// measured counts with the layout's uniform height; a Fenwick tree of the
// measured rows' differences from it maps a row to its top pixel and a pixel
// to its row in O(log n), so a list of hundreds of thousands of rows keeps
// two small numbers per row and never walks them to scroll.
#include <cstdint>
#include <vector>

class CRowHeights {
 public:
  // n unmeasured rows of the uniform height (at least 1 pixel).
  void Reset(int count, int uniform);
  int Count() const { return static_cast<int>(m_heights.size()); }
  int Uniform() const { return m_uniform; }
  // A new uniform height; measured rows keep their heights.
  void SetUniform(int uniform);

  // The row's height: the measured one, else the uniform one.
  int Height(int row) const;
  bool IsMeasured(int row) const { return m_heights[static_cast<std::size_t>(row)] != 0; }
  // Stores a measured height (clamped to 1 … 65535).
  void Set(int row, int height);
  // Forgets every measurement: all rows count as uniform again.
  void ForgetMeasurements();

  // The sum of the heights of the rows before row (0 … count).
  std::int64_t Top(int row) const;
  std::int64_t Total() const { return Top(Count()); }
  // The row that holds pixel y (0 for y below 0, count - 1 beyond the end;
  // -1 for an empty list).
  int RowAt(std::int64_t y) const;

  // count new unmeasured rows before row; rows from row on move down.
  void Insert(int row, int count);
  // Removes count rows from row on.
  void Erase(int row, int count);
  // Keeps the rows whose entry in keep is true, in order (keep.size() == Count()).
  void Keep(const std::vector<bool>& keep);

 private:
  int Delta(int row) const;
  void Add(int row, int delta);
  void Rebuild();

  int m_uniform = 1;
  std::vector<std::uint16_t> m_heights; // 0: not measured
  std::vector<std::int32_t> m_tree;     // Fenwick tree of (height - uniform), 1-based
  int m_topBit = 0;                     // highest power of two not above the count
};
