// A demonstration build opened with ?seed=3000 generates its demonstration
// records again at every start, in place of the earlier preset rows, and says
// so in a banner for nine seconds. No marker: the address asks every time.
//
//   // index.html?seed=3000 in a demonstration build:
//   await runDemoAddressSeeding();   // 3000, and the banner "演示：已载入 3000 条模拟数据…"
import { demoBanner } from '../core/datasets';
import { seedingContext, type SeedingContext } from './context';
import { seedDemoRecords } from './install';
import './demo_banner.css';

/** Answers how many records were generated (0 when the address or the build asks for none, or it failed). */
export async function runDemoAddressSeeding(context: SeedingContext = seedingContext()): Promise<number> {
  if (!context.build.demo) return 0;
  if (new URLSearchParams(context.search()).get('seed') !== '3000') return 0;
  try {
    const count = await seedDemoRecords(3000, { dropSamples: true }, context);
    showDemoBanner(count, context.doc());
    return count;
  } catch {
    // The demonstration simply starts without its records.
    return 0;
  }
}

function showDemoBanner(count: number, doc: Document | null): void {
  if (!doc?.body) return;
  const { text, ms } = demoBanner(count);
  const banner = doc.createElement('div');
  banner.className = 'demo-banner';
  banner.setAttribute('role', 'status');
  banner.textContent = text;
  doc.body.appendChild(banner);
  setTimeout(() => banner.remove(), ms);
}
