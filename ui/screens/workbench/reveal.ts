// After a page turn the user reads the new page from its first row, wherever
// the old page was scrolled to.

/** Scrolls the table area and, when needed, the main area around it up to the table's first row. */
export function revealTableTop(table: HTMLElement | null): void {
  if (!table) return;
  table.scrollTop = 0;
  const main = table.parentElement?.closest<HTMLElement>('.pc__main');
  if (!main) return;
  const above = table.getBoundingClientRect().top - main.getBoundingClientRect().top;
  if (above < 0) main.scrollTop += above;
}
