// Decorative icons, drawn in the current text colour; their users set the size.
import type { SVGProps } from 'react';

type IconProps = Omit<SVGProps<SVGSVGElement>, 'viewBox' | 'd'>;

const base = { 'aria-hidden': true, focusable: false, fill: 'none' } as const;
// The outline icons' pen, round at the ends and the corners; each sets its width.
const roundPen = { stroke: 'currentColor', strokeLinecap: 'round', strokeLinejoin: 'round' } as const;

export function LogoIcon(props: IconProps) {
  return (
    <svg {...base} viewBox="0 0 24 24" {...props}>
      <rect x="9" y="0.4" width="6" height="3" rx="1" fill="currentColor" />
      <circle cx="12" cy="14.5" r="8.1" stroke="currentColor" strokeWidth="2" />
      <path
        d="M12 14.5 16.3 10.2"
        strokeWidth="2"
        strokeLinecap="round"
        className="stroke-marigold-500 dark:stroke-marigold-400"
      />
    </svg>
  );
}

export function SettingsIcon(props: IconProps) {
  return (
    <svg {...base} viewBox="0 0 16 16" stroke="currentColor" strokeWidth="1.4" strokeLinecap="round" {...props}>
      <path d="M2.5 4.5h4M10 4.5h3.5M2.5 11.5h1.5M7.5 11.5h6" />
      <circle cx="8.2" cy="4.5" r="1.7" />
      <circle cx="5.7" cy="11.5" r="1.7" />
    </svg>
  );
}

export function ClockIcon(props: IconProps) {
  return (
    <svg {...base} {...roundPen} viewBox="0 0 14 14" strokeWidth="1.5" {...props}>
      <circle cx="7" cy="7" r="5.4" />
      <path d="M7 4.1V7l2 1.4" />
    </svg>
  );
}

export function PlayIcon(props: IconProps) {
  return (
    <svg {...base} viewBox="0 0 10 10" {...props}>
      <path d="M1 0.5 9 5 1 9.5Z" fill="currentColor" />
    </svg>
  );
}

export function PencilIcon(props: IconProps) {
  return (
    <svg {...base} {...roundPen} viewBox="0 0 14 14" strokeWidth="1.5" {...props}>
      <path d="M9.6 2.3 11.7 4.4 5 11.1 2.4 11.6 2.9 9z" />
      <path d="M8.4 3.5 10.5 5.6" />
    </svg>
  );
}

export function SearchIcon(props: IconProps) {
  return (
    <svg {...base} viewBox="0 0 14 14" stroke="currentColor" strokeWidth="1.6" strokeLinecap="round" {...props}>
      <circle cx="6" cy="6" r="4.25" />
      <path d="M9.2 9.2 12.5 12.5" />
    </svg>
  );
}

function Chevron({ d, ...props }: IconProps & { d: string }) {
  return (
    <svg {...base} {...roundPen} viewBox="0 0 10 10" strokeWidth="1.8" {...props}>
      <path d={d} />
    </svg>
  );
}

export const ChevronRightIcon = (props: IconProps) => <Chevron d="M3.5 1.5 8 5 3.5 8.5" {...props} />;
export const ChevronLeftIcon = (props: IconProps) => <Chevron d="M6.5 1.5 3 5l3.5 3.5" {...props} />;
