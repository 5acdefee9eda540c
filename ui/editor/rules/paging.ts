// Pages of 50 rows.
//
//   pageCount(120) == 3;  pageRows(rows, 2).length == 20

export const PAGE_SIZE = 50;

export const pageCount = (rows: number): number => Math.max(1, Math.ceil(rows / PAGE_SIZE));

/** The page within range for `rows` rows (0-based). */
export const clampPage = (page: number, rows: number): number => Math.min(Math.max(0, page), pageCount(rows) - 1);

export function pageRows<T>(rows: readonly T[], page: number): T[] {
  const start = clampPage(page, rows.length) * PAGE_SIZE;
  return rows.slice(start, start + PAGE_SIZE);
}
