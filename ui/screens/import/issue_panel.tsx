// One list of problems of a report: the first eight issues, each with where it
// is ("第 3 条" or "整个文件") and its message, and how many more there are.
import type { ImportIssue } from '../../core/exchange';

/** How many issues a panel lists before it only counts the rest. */
export const listedIssues = 8;

export function issuePlace(issue: ImportIssue): string {
  return issue.row > 0 ? `第 ${issue.row} 条` : '整个文件';
}

export function IssuePanel({ title, issues, tone }: { title: string; issues: readonly ImportIssue[]; tone: 'error' | 'warn' }) {
  const shown = issues.slice(0, listedIssues);
  const more = issues.length - shown.length;
  const id = `import-panel-${tone}`;
  return (
    <section className={`import__panel import__panel--${tone}`} aria-labelledby={id}>
      <h3 className="import__paneltitle" id={id}>
        {title}
      </h3>
      <ul className="import__issues">
        {shown.map((issue, k) => (
          <li key={k} className="import__issue">
            <b className="import__place">{issuePlace(issue)}</b> {issue.message}
          </li>
        ))}
        {more > 0 && <li className="import__issue import__issue--more">还有 {more} 处，未全部列出</li>}
      </ul>
    </section>
  );
}
