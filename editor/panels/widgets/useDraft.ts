import { useState } from "react";

/**
 * Text that the user is typing, kept apart from the value shown by the document. While the field
 * has the focus it shows the draft, so a change that goes round the session and comes back a
 * moment later never moves the caret or drops a key; once it loses the focus it shows the value.
 */
export function useDraft(shown: string) {
  const [draft, setDraft] = useState<string | null>(null);
  return {
    text: draft ?? shown,
    focus: () => setDraft(shown),
    change: (text: string) => setDraft(text),
    blur: () => setDraft(null),
  };
}
