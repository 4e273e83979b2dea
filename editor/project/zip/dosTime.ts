// MS-DOS date and time fields of ZIP headers, from the local wall-clock time.
export interface DosDateTime {
  date: number;
  time: number;
}

export function toDosDateTime(at: Date): DosDateTime {
  const year = at.getFullYear();
  if (!Number.isFinite(year) || year < 1980 || year > 2099) {
    throw new RangeError(
      `La fecha ${Number.isFinite(year) ? year : "no válida"} no cabe en un archivo ZIP (años 1980 a 2099)`,
    );
  }
  return {
    date: ((year - 1980) << 9) | ((at.getMonth() + 1) << 5) | at.getDate(),
    time: (at.getHours() << 11) | (at.getMinutes() << 5) | (at.getSeconds() >> 1),
  };
}
