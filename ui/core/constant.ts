// A table or text of the core that never changes during a run: one crossing,
// on first use, then the kept answer.
//
//   const numberRoles = coreConstant<NumberRole[]>('numberRoles');
//   numberRoles() === numberRoles();  // the same array, asked of the core once
import { callCore } from './index';

export function coreConstant<T>(name: string): () => T {
  let value: T | undefined;
  return () => (value ??= callCore<T>(name));
}
